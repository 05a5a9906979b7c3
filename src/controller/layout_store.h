#pragma once

#include "models/controller_layout.h"
#include "platform/preferences_store.h"

#include <QDateTime>

#include <functional>
#include <optional>

namespace qvo {

// Compact JSON array of layout objects, in the order of the list last saved.
inline constexpr QLatin1String kCustomLayoutsKey("qvo.custom_layouts");
inline constexpr int kLayoutExportVersion = 1;

// What the gallery lists: the presets, then the stored layouts.
struct LayoutCatalog {
    QList<ControllerLayout> layouts{};
    // Set when the stored layouts could not be read; `layouts` then holds the presets alone and
    // this is the reason (the FormatError's text).
    std::optional<QString> customLayoutsError = std::nullopt;
};

// The user's own layouts in the device's preferences, and layouts in and out as text. Holds no
// state: every operation reads or writes the preferences afresh. A load-change-save sequence is
// not atomic; callers never run two at once.
class LayoutStore {
public:
    // Milliseconds since the Unix epoch; stamps the ids of imported layouts.
    using Clock = std::function<qint64()>;

    explicit LayoutStore(PreferencesStore &preferences,
                         Clock clock = &QDateTime::currentMSecsSinceEpoch);

    // The presets, then the stored layouts. A damaged stored entry does not hide the presets:
    // it is reported in the catalog instead.
    LayoutCatalog loadAll();
    // The stored layouts in stored order. A stored text that is not a JSON array of layouts
    // raises FormatError; bad entries are never skipped, so nothing saved after a failed load
    // can overwrite the damaged entry.
    QList<ControllerLayout> loadCustom();
    // The stored layouts that read back, in stored order, leaving out each damaged entry; none
    // when the stored text is not a JSON array. For showing only: a list read this way must
    // never be saved, or the damaged entries would be lost.
    QList<ControllerLayout> loadReadable();
    // Replaces the stored entry; passes on PreferencesError.
    void saveCustom(const QList<ControllerLayout> &layouts);

    // {"version":1,"layout":{…}} as compact JSON.
    static QString exportLayout(const ControllerLayout &layout);
    // Reads an export text or a bare layout object (one with "id" and "elements"); none for
    // anything else. Never raises.
    static std::optional<ControllerLayout> importLayout(const QString &text);
    // Imports, gives the layout a new "custom." id and appends it to the stored layouts; none,
    // with nothing stored, when the text does not import.
    std::optional<ControllerLayout> importAndSave(const QString &text);

    // "custom." and the clock's milliseconds, moved on past any id that `layouts` already use:
    // the editor's save replaces every stored layout with its id, so two layouts made within
    // one millisecond must not share one.
    QString newCustomId(const QList<ControllerLayout> &layouts) const;

private:
    PreferencesStore &m_preferences;
    Clock m_clock;
};

} // namespace qvo
