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

// What an imported layout may hold. The host's page lists every stored layout, and the host
// builds that list on the thread that injects input: the store must stay small.
// Layouts the store keeps at most; an import past it is refused.
inline constexpr qsizetype kMaxStoredLayouts = 64;
// The longest id of a layout or of one of its controls, in UTF-16 units.
inline constexpr qsizetype kMaxLayoutIdLength = 128;
// The longest label of a control, in UTF-16 units.
inline constexpr qsizetype kMaxControlLabelLength = 256;
// The most a control's settings may take, as compact JSON.
inline constexpr qsizetype kMaxControlConfigBytes = 4096;
// The most a whole layout may take, as compact JSON.
inline constexpr qsizetype kMaxLayoutBytes = 128 * 1024;

// What the gallery lists: the presets, then the stored layouts.
struct LayoutCatalog {
    QList<ControllerLayout> layouts{};
    // Set when stored layouts could not be read: the reason (a FormatError's text) the whole
    // list or its first damaged entry gave. `layouts` then holds the presets and every stored
    // layout that could be read.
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

    // The presets, then the stored layouts that can be read. A damaged entry hides neither the
    // presets nor the other layouts: it is reported in the catalog instead.
    LayoutCatalog loadAll();
    // The stored layouts that can be read, in stored order. A stored text that is not a JSON
    // array raises FormatError; a damaged entry in the array is left out here and kept in the
    // store by every save.
    QList<ControllerLayout> loadCustom();
    // Stores `layouts`, followed by every damaged entry of the stored array as it was, so a save
    // never overwrites what could not be read. Raises FormatError, storing nothing, when the
    // stored text is not a JSON array; passes on PreferencesError.
    void saveCustom(const QList<ControllerLayout> &layouts);

    // {"version":1,"layout":{…}} as compact JSON.
    static QString exportLayout(const ControllerLayout &layout);
    // Reads an export text or a bare layout object (one with "id" and "elements"); none for
    // anything else. Never raises. When the text is a layout object that does not decode (too
    // many controls, a bad element, …) or holds more than a stored layout may (the limits
    // above), `why` receives the reason as one bounded line.
    static std::optional<ControllerLayout> importLayout(const QString &text,
                                                        QString *why = nullptr);
    // Imports, gives the layout a new "custom." id and appends it to the stored layouts; none,
    // with nothing stored, when the text does not import (`why` as for importLayout) or the
    // store already holds kMaxStoredLayouts (`why` says so).
    std::optional<ControllerLayout> importAndSave(const QString &text, QString *why = nullptr);

    // "custom." and the clock's milliseconds, moved on past any id that `layouts` already use:
    // the editor's save replaces every stored layout with its id, so two layouts made within
    // one millisecond must not share one.
    QString newCustomId(const QList<ControllerLayout> &layouts) const;

private:
    PreferencesStore &m_preferences;
    Clock m_clock;
};

} // namespace qvo
