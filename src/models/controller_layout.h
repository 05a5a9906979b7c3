#pragma once

#include "models/control_element.h"

#include <QList>
#include <QString>

#include <optional>

namespace qvo {

enum class LayoutOrientationPreference { portrait, landscape };

// A named, categorised list of controls. The editor changes its own copy in place; the play
// surface only reads.
struct ControllerLayout {
    // "preset.…" for the built-in layouts, "custom." and a millisecond timestamp for stored ones.
    QString id{};
    QString name{};
    // Free text; decides the orientation, the play background and the media look of buttons.
    QString category{};
    // Order matters only between elements of equal zOrder.
    QList<ControlElement> elements{};
    // True for the built-in layouts; never written to JSON.
    bool isPreset = false;

    // Raises FormatError for a missing or non-text "id" or "name", a non-text "category", an
    // "elements" that is not an array, or any element that does not decode; there is no partial
    // result. Absent "category" gives "Custom"; isPreset is false.
    static ControllerLayout fromJson(const Json &object);
    // Keys "id", "name", "category", "elements".
    Json toJson() const;

    // The same category, flag and elements under a new id (and, when given, a new name).
    ControllerLayout copyWith(const QString &newId,
                              const std::optional<QString> &newName = std::nullopt) const;

    // Media remotes and touchpads play in portrait, everything else in landscape.
    LayoutOrientationPreference orientationPreference() const;
    bool prefersLandscape() const;
};

} // namespace qvo
