/*
 * Turns skin names into ids and ids into the numbers that make up a skin. fromWire compares the
 * text with name() of each id in values(), so the spellings live in one place, and forId then maps
 * the id to one fixed set of numbers. A new skin needs an entry in values() and a case in both
 * switches.
 */
#include "models/play_skin.h"

namespace qvo {

QvoPlaySkinId QvoPlaySkinId::fromWire(QStringView text)
{
    for (const QvoPlaySkinId id : values()) {
        if (text == id.name())
            return id;
    }
    return classic;
}

QLatin1String QvoPlaySkinId::name() const
{
    switch (m_value) {
    case classic:
        return QLatin1String("classic");
    case neon:
        return QLatin1String("neon");
    case minimal:
        return QLatin1String("minimal");
    case arcade:
        return QLatin1String("arcade");
    }
    // Reached only when m_value is none of the four enumerators, which is undefined behaviour, so
    // never cast an unchecked number to Value.
    Q_UNREACHABLE();
}

QvoPlaySkin QvoPlaySkin::forId(QvoPlaySkinId id)
{
    switch (id) {
    case QvoPlaySkinId::classic:
        return {.id = id,
                .borderWidth = 1.5,
                .activeBorderWidth = 2.0,
                .cornerRadius = 12,
                .fillOpacity = 0.85};
    case QvoPlaySkinId::neon:
        return {.id = id,
                .borderWidth = 1.5,
                .activeBorderWidth = 2.5,
                .cornerRadius = 12,
                .fillOpacity = 0.7};
    case QvoPlaySkinId::minimal:
        return {.id = id,
                .borderWidth = 1.0,
                .activeBorderWidth = 1.5,
                .cornerRadius = 8,
                .fillOpacity = 0.55};
    case QvoPlaySkinId::arcade:
        // Both widths are 3.0, so this outline does not thicken when the control is pressed.
        return {.id = id,
                .borderWidth = 3.0,
                .activeBorderWidth = 3.0,
                .cornerRadius = 8,
                .fillOpacity = 0.95};
    }
    Q_UNREACHABLE();
}

} // namespace qvo
