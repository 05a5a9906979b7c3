/*
 * Maps transport and network kinds to translated labels, and network kinds to icon names, which
 * stay untranslated because they are identifiers. The switches have no default, so a new enum
 * value needs its own case in each: running past one reaches Q_UNREACHABLE(), which is undefined
 * behaviour in release builds.
 */
#include "app/widgets/network_labels.h"

#include <QCoreApplication>

namespace qvo {

namespace {

QString translated(const char *text)
{
    // Free functions have no tr(), so the context is given by hand. Translations are looked up
    // under this exact string; with no match the source text is returned.
    return QCoreApplication::translate("qvo::NetworkLabels", text);
}

} // namespace

QString transportLabel(TransportKind kind)
{
    switch (kind) {
    case TransportKind::lan:
        return translated("Wi‑Fi / LAN");
    case TransportKind::cable:
        return translated("USB cable");
    case TransportKind::bluetooth:
        return translated("Bluetooth");
    }
    Q_UNREACHABLE();
}

QString kindLabel(NetworkKind kind)
{
    switch (kind) {
    case NetworkKind::wifi:
        return translated("Wi‑Fi / LAN");
    case NetworkKind::ethernet:
        return translated("Ethernet (cable)");
    case NetworkKind::usb:
        return translated("USB tether / cable");
    case NetworkKind::cellular:
        return translated("Cellular");
    case NetworkKind::other:
        return translated("Other network");
    }
    Q_UNREACHABLE();
}

QString kindIcon(NetworkKind kind)
{
    switch (kind) {
    case NetworkKind::wifi:
        return QStringLiteral("wifi");
    case NetworkKind::ethernet:
        return QStringLiteral("settings_ethernet");
    case NetworkKind::usb:
        return QStringLiteral("usb");
    case NetworkKind::cellular:
        return QStringLiteral("signal_cellular_alt");
    case NetworkKind::other:
        return QStringLiteral("lan");
    }
    Q_UNREACHABLE();
}

} // namespace qvo
