/*
 * Keeps the custom layouts as one JSON array under a single preferences key, and converts layouts
 * to and from text for sharing. Reading goes through readStored, which separates the layouts that
 * decode from damaged entries; saving reads the store again to carry those entries over. An import
 * is decoded, checked against the size limits, given a fresh id and saved together with the
 * layouts already there.
 */
#include "controller/layout_store.h"

#include "models/preset_layouts.h"
#include "protocol/text_limits.h"

#include <QSet>

namespace qvo {

LayoutStore::LayoutStore(PreferencesStore &preferences, Clock clock)
    : m_preferences(preferences), m_clock(std::move(clock))
{}

namespace {

// The stored array adds one level to the layouts it holds. A layout of an older version may
// nest one level deeper than one read today (kMaxLayoutDepth): the store is read one more level
// deep, so such an entry is reported and kept rather than hiding the whole list.
constexpr int kMaxStoreDepth = kMaxJsonDepth + 1;

// The stored entries, each read as a layout or kept as it is with why it could not be.
struct StoredEntries {
    QList<ControllerLayout> layouts;
    // The raw entries, unchanged, so that saveCustom can write them back.
    Json damaged = Json::array();
    std::optional<QString> firstError;
};

StoredEntries readStored(PreferencesStore &preferences)
{
    StoredEntries entries;
    const std::optional<QString> text = preferences.getString(kCustomLayoutsKey);
    // Nothing stored yet is an empty list, not an error.
    if (!text)
        return entries;
    const Json stored = parseJson(toStdString(*text),
                                  "The stored custom layouts are not valid JSON", kMaxStoreDepth);
    if (!stored.is_array())
        throw FormatError("The stored custom layouts are not a JSON array");
    entries.layouts.reserve(qsizetype(stored.size()));
    for (const Json &item : stored) {
        // The try is inside the loop so that a bad entry costs only itself: of three entries with
        // a broken second, two are read and one is kept as damaged. Text that is no array throws
        // above instead.
        try {
            entries.layouts.append(ControllerLayout::fromJson(item));
        } catch (const FormatError &error) {
            entries.damaged.push_back(item);
            if (!entries.firstError)
                entries.firstError = QString::fromUtf8(error.what());
        }
    }
    return entries;
}

// Why `layout` holds more than a stored layout may, or none.
std::optional<QString> tooLargeToStore(const ControllerLayout &layout)
{
    if (layout.id.size() > kMaxLayoutIdLength)
        return QStringLiteral("A layout's id may have at most %1 characters").arg(kMaxLayoutIdLength);
    for (const ControlElement &element : layout.elements) {
        if (element.id().size() > kMaxLayoutIdLength)
            return QStringLiteral("A control's id may have at most %1 characters")
                .arg(kMaxLayoutIdLength);
        if (element.label().size() > kMaxControlLabelLength)
            return QStringLiteral("A control's label may have at most %1 characters")
                .arg(kMaxControlLabelLength);
        // This counts bytes of UTF-8, unlike the label check above, which counts UTF-16 units: an
        // é is two here and one there.
        if (qsizetype(element.config().dump().size()) > kMaxControlConfigBytes)
            return QStringLiteral("A control's settings may take at most %1 bytes")
                .arg(kMaxControlConfigBytes);
    }
    // Needed besides the checks on each control, since controls that pass one by one can still add
    // up to too much.
    if (qsizetype(layout.toJson().dump().size()) > kMaxLayoutBytes)
        return QStringLiteral("A layout may take at most %1 KiB").arg(kMaxLayoutBytes / 1024);
    return std::nullopt;
}

} // namespace

LayoutCatalog LayoutStore::loadAll()
{
    // The presets go in before anything is read, so a failure below leaves them in the catalog.
    LayoutCatalog catalog{.layouts = PresetLayouts::all()};
    try {
        StoredEntries entries = readStored(m_preferences);
        catalog.layouts.append(std::move(entries.layouts));
        catalog.customLayoutsError = std::move(entries.firstError);
    } catch (const FormatError &error) {
        catalog.customLayoutsError = QString::fromUtf8(error.what());
    }
    return catalog;
}

QList<ControllerLayout> LayoutStore::loadCustom()
{
    return readStored(m_preferences).layouts;
}

// `layouts` replaces every readable layout in the store, so a caller changing one layout must pass
// the whole list.
void LayoutStore::saveCustom(const QList<ControllerLayout> &layouts)
{
    Json array = Json::array();
    for (const ControllerLayout &layout : layouts)
        array.push_back(layout.toJson());
    // This read comes before the write, so when it throws the stored text is still untouched.
    // Damaged entries end up after the layouts, wherever they stood before.
    for (Json &entry : readStored(m_preferences).damaged)
        array.push_back(std::move(entry));
    m_preferences.setString(kCustomLayoutsKey, toQString(array.dump()));
}

QString LayoutStore::exportLayout(const ControllerLayout &layout)
{
    Json object = Json::object();
    object["version"] = kLayoutExportVersion;
    object["layout"] = layout.toJson();
    return toQString(object.dump());
}

std::optional<ControllerLayout> LayoutStore::importLayout(const QString &text, QString *why)
{
    Json object;
    try {
        object = parseJson(toStdString(text));
    } catch (const FormatError &) {
        return std::nullopt;
    }
    if (!object.is_object())
        return std::nullopt;
    // Points into `object`, which therefore has to live until the layout is decoded. A "layout"
    // key takes precedence: if its value is not an object the text is refused, even with "id" and
    // "elements" beside it.
    const Json *layout = nullptr;
    // The wrapper's "version" is not read: any version, or none, imports the same way.
    if (const auto wrapped = object.find("layout"); wrapped != object.end())
        layout = wrapped->is_object() ? &*wrapped : nullptr;
    else if (object.contains("id") && object.contains("elements"))
        layout = &object;
    // Up to here `why` is left as it was, so a caller can tell text that is no layout from a
    // layout that was refused.
    if (!layout)
        return std::nullopt;
    std::optional<ControllerLayout> imported;
    try {
        imported = ControllerLayout::fromJson(*layout);
    } catch (const FormatError &error) {
        if (why)
            *why = boundedName(QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    if (const std::optional<QString> problem = tooLargeToStore(*imported)) {
        if (why)
            *why = *problem;
        return std::nullopt;
    }
    return imported;
}

std::optional<ControllerLayout> LayoutStore::importAndSave(const QString &text, QString *why)
{
    std::optional<ControllerLayout> layout = importLayout(text, why);
    if (!layout)
        return std::nullopt;
    layout->isPreset = false;
    // Unlike importLayout, this can raise FormatError, when the stored text is not a JSON array.
    QList<ControllerLayout> layouts = loadCustom();
    if (layouts.size() >= kMaxStoredLayouts) {
        if (why)
            *why = QStringLiteral("At most %1 layouts may be stored").arg(kMaxStoredLayouts);
        return std::nullopt;
    }
    // The imported id is always replaced, so importing the same text twice gives two separate
    // layouts. This comes before the append so that the stored and the returned layout carry the
    // new id.
    layout->id = newCustomId(layouts);
    layouts.append(*layout);
    saveCustom(layouts);
    return layout;
}

QString LayoutStore::newCustomId(const QList<ControllerLayout> &layouts) const
{
    QSet<QString> used;
    for (const ControllerLayout &layout : layouts)
        used.insert(layout.id);
    // With the clock at 5000 and both custom.5000 and custom.5001 in use, the result is
    // custom.5002. Only ids in the list passed in are avoided, so it should be the current one.
    for (qint64 stamp = m_clock();; ++stamp) {
        QString id = QStringLiteral("custom.") + QString::number(stamp);
        if (!used.contains(id))
            return id;
    }
}

} // namespace qvo
