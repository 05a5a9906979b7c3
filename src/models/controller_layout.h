#pragma once

#include "models/control_element.h"

#include <QList>
#include <QString>

#include <optional>

namespace qvo {

// The most controls a layout may hold. Each is a touch target and a painted item of its own; a
// layout of thousands would take the play screen and the editor seconds and hundreds of
// megabytes to open, and no screen has room for more.
inline constexpr int kMaxLayoutElements = 256;
// How deeply a layout's JSON may nest, one level less than any JSON text is read with, so a
// layout that was read can always be wrapped once more (the export object, the stored list) and
// read back.
inline constexpr int kMaxLayoutDepth = kMaxJsonDepth - 1;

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
    // "elements" that is not an array or holds more than kMaxLayoutElements, any element that
    // does not decode, or nesting deeper than kMaxLayoutDepth; there is no partial result.
    // Absent "category" gives "Custom"; the name and category are cut to one line of
    // kMaxNameLength (`boundedName`); isPreset is false.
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
