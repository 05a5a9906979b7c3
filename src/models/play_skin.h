#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <array>

namespace qvo {

// Which look the on-screen controls wear. Stored under its name ("classic", "neon", "minimal",
// "arcade"), compared case-sensitively.
class QvoPlaySkinId {
public:
    enum Value { classic, neon, minimal, arcade };

    constexpr QvoPlaySkinId(Value value = classic) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Every skin, in the order the settings sheet lists them.
    static constexpr std::array<QvoPlaySkinId, 4> values()
    {
        return {classic, neon, minimal, arcade};
    }

    // The skin whose name equals `text` exactly; a null or empty text, or one naming no skin
    // (including a different case), gives classic.
    static QvoPlaySkinId fromWire(QStringView text);

    QLatin1String name() const;

private:
    Value m_value;
};

// The numbers that make a skin. Widths and the radius are in logical pixels; fillOpacity (0–1)
// multiplies the opacity of every control's fill.
struct QvoPlaySkin {
    QvoPlaySkinId id;
    // Outline of a control at rest, and of the outlines that never thicken.
    double borderWidth;
    // Outline of a pressed or active control.
    double activeBorderWidth;
    // Corners of rectangular control shapes.
    double cornerRadius;
    double fillOpacity;

    // A skin is fully determined by its id.
    static QvoPlaySkin forId(QvoPlaySkinId id);

    bool operator==(const QvoPlaySkin &) const = default;
};

} // namespace qvo
