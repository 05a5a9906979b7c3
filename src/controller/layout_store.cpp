#include "controller/layout_store.h"

#include "models/preset_layouts.h"

#include <QSet>

namespace qvo {

LayoutStore::LayoutStore(PreferencesStore &preferences, Clock clock)
    : m_preferences(preferences), m_clock(std::move(clock))
{}

LayoutCatalog LayoutStore::loadAll()
{
    LayoutCatalog catalog{.layouts = PresetLayouts::all()};
    try {
        catalog.layouts.append(loadCustom());
    } catch (const FormatError &error) {
        catalog.customLayoutsError = QString::fromUtf8(error.what());
    }
    return catalog;
}

QList<ControllerLayout> LayoutStore::loadCustom()
{
    const std::optional<QString> text = m_preferences.getString(kCustomLayoutsKey);
    QList<ControllerLayout> layouts;
    if (!text)
        return layouts;
    const Json stored =
        parseJson(toStdString(*text), "The stored custom layouts are not valid JSON");
    if (!stored.is_array())
        throw FormatError("The stored custom layouts are not a JSON array");
    layouts.reserve(qsizetype(stored.size()));
    for (const Json &item : stored)
        layouts.append(ControllerLayout::fromJson(item));
    return layouts;
}

QList<ControllerLayout> LayoutStore::loadReadable()
{
    QList<ControllerLayout> layouts;
    const std::optional<QString> text = m_preferences.getString(kCustomLayoutsKey);
    if (!text)
        return layouts;
    const Json stored = Json::parse(toStdString(*text), nullptr, /*allow_exceptions=*/false);
    if (!stored.is_array())
        return layouts;
    for (const Json &item : stored) {
        try {
            layouts.append(ControllerLayout::fromJson(item));
        } catch (const FormatError &) {
            continue;
        }
    }
    return layouts;
}

void LayoutStore::saveCustom(const QList<ControllerLayout> &layouts)
{
    Json array = Json::array();
    for (const ControllerLayout &layout : layouts)
        array.push_back(layout.toJson());
    m_preferences.setString(kCustomLayoutsKey, toQString(array.dump()));
}

QString LayoutStore::exportLayout(const ControllerLayout &layout)
{
    Json object = Json::object();
    object["version"] = kLayoutExportVersion;
    object["layout"] = layout.toJson();
    return toQString(object.dump());
}

std::optional<ControllerLayout> LayoutStore::importLayout(const QString &text)
{
    try {
        const Json object = parseJson(toStdString(text));
        if (!object.is_object())
            return std::nullopt;
        // The wrapper's "version" is not read: any version, or none, imports the same way.
        if (const auto layout = object.find("layout"); layout != object.end()) {
            if (!layout->is_object())
                return std::nullopt;
            return ControllerLayout::fromJson(*layout);
        }
        if (object.contains("id") && object.contains("elements"))
            return ControllerLayout::fromJson(object);
        return std::nullopt;
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

std::optional<ControllerLayout> LayoutStore::importAndSave(const QString &text)
{
    std::optional<ControllerLayout> layout = importLayout(text);
    if (!layout)
        return std::nullopt;
    layout->isPreset = false;
    QList<ControllerLayout> layouts = loadCustom();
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
    for (qint64 stamp = m_clock();; ++stamp) {
        QString id = QStringLiteral("custom.") + QString::number(stamp);
        if (!used.contains(id))
            return id;
    }
}

} // namespace qvo
