/*
 * Decodes, encodes and copies whole layouts, and derives the play orientation from the category
 * text. fromJson checks the object's shape and size, then leaves each control to
 * ControlElement::fromJson; an error there passes straight through to the caller. toJson mirrors
 * it through ControlElement::toJson.
 */
#include "models/controller_layout.h"

#include "protocol/text_limits.h"

#include <string>

namespace qvo {

ControllerLayout ControllerLayout::fromJson(const Json &object)
{
    if (!object.is_object())
        throw FormatError("A layout must be a JSON object");
    // Measured over the whole object, unknown keys included, before any part of it is decoded.
    if (jsonDepth(object) > kMaxLayoutDepth)
        throw FormatError("The layout nests too deeply");
    ControllerLayout layout;
    layout.id = json::requireString(object, "id");
    layout.name = boundedName(json::requireString(object, "name"));
    layout.category =
        boundedName(json::optionalString(object, "category", QStringLiteral("Custom")));
    const auto elements = object.find("elements");
    // An absent or null "elements" is accepted and gives a layout without controls.
    if (elements != object.end() && !elements->is_null()) {
        if (!elements->is_array())
            throw FormatError("Field 'elements' must be an array");
        // Tested before memory is reserved and elements are decoded, so an oversized list costs
        // neither. Exactly kMaxLayoutElements still passes.
        if (elements->size() > size_t(kMaxLayoutElements))
            throw FormatError("A layout may have at most " + std::to_string(kMaxLayoutElements) +
                              " controls");
        layout.elements.reserve(qsizetype(elements->size()));
        for (const Json &element : *elements)
            layout.elements.append(ControlElement::fromJson(element));
    }
    return layout;
}

Json ControllerLayout::toJson() const
{
    Json array = Json::array();
    for (const ControlElement &element : elements)
        array.push_back(element.toJson());
    Json object = Json::object();
    object["id"] = toStdString(id);
    object["name"] = toStdString(name);
    object["category"] = toStdString(category);
    object["elements"] = std::move(array);
    return object;
}

ControllerLayout ControllerLayout::copyWith(const QString &newId,
                                            const std::optional<QString> &newName) const
{
    ControllerLayout copy = *this;
    // The flag is copied too, so a copy of a built-in layout still has isPreset set until the
    // caller clears it.
    copy.id = newId;
    if (newName)
        copy.name = *newName;
    return copy;
}

LayoutOrientationPreference ControllerLayout::orientationPreference() const
{
    // The words match anywhere and in any case: "Multimedia" gives portrait, the default "Custom"
    // gives landscape.
    const QString lower = category.toLower();
    if (lower.contains(QLatin1String("media")) || lower.contains(QLatin1String("touchpad")))
        return LayoutOrientationPreference::portrait;
    return LayoutOrientationPreference::landscape;
}

bool ControllerLayout::prefersLandscape() const
{
    return orientationPreference() == LayoutOrientationPreference::landscape;
}

} // namespace qvo
