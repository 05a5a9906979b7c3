#include "app/transport_picker_model.h"

namespace qvo {

TransportPickerModel::TransportPickerModel(QString title, QString role, Probe probe,
                                           QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_role(std::move(role)), m_probe(std::move(probe))
{
    if (!m_probe)
        m_probe = [] { return NetworkStatus::probe(); };
}

void TransportPickerModel::appear()
{
    if (m_shown)
        return;
    m_shown = true;
    probe();
}

void TransportPickerModel::leave()
{
    m_shown = false;
}

void TransportPickerModel::refresh()
{
    if (m_shown)
        probe();
}

void TransportPickerModel::probe()
{
    try {
        m_availability = m_probe();
        m_probeError.clear();
    } catch (const std::exception &error) {
        // The last good availability stays on screen.
        m_probeError = QString::fromUtf8(error.what());
    }
    m_probing = false;
    Q_EMIT changed();
}

void TransportPickerModel::choose(const QString &kind)
{
    const auto transport = transportKindFromName(kind);
    if (!transport || !m_availability)
        return;
    switch (*transport) {
    case TransportKind::bluetooth:
        Q_EMIT hint(QStringLiteral("Bluetooth pairing is not available yet. Use Wi‑Fi / LAN for now."));
        return;
    case TransportKind::lan:
        if (!m_availability->lanAvailable)
            Q_EMIT hint(QStringLiteral("No Wi‑Fi / LAN address detected yet — connect to a network "
                                       "on the next screen."));
        break;
    case TransportKind::cable:
        if (!m_availability->cableAvailable)
            Q_EMIT hint(QStringLiteral("No USB tether detected yet — enable tethering on the phone "
                                       "after continuing."));
        break;
    }
    Q_EMIT selected(kind, QVariant::fromValue(*m_availability));
}

QString TransportPickerModel::heading() const
{
    return QStringLiteral("How will this ") + m_role + QStringLiteral(" connect?");
}

QVariantList TransportPickerModel::tiles() const
{
    if (!m_availability)
        return {};
    const auto tile = [](TransportKind kind, const char *icon, const QString &subtitle,
                         const QString &chip, bool offered) {
        return QVariantMap{{QStringLiteral("kind"), QString(toName(kind))},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), transportLabel(kind)},
                           {QStringLiteral("subtitle"), subtitle},
                           {QStringLiteral("chip"), chip},
                           {QStringLiteral("offered"), offered}};
    };
    return {
        tile(TransportKind::lan, "wifi", QStringLiteral("Same Wi‑Fi or local network"),
             m_availability->lanAvailable ? QStringLiteral("Online") : QStringLiteral("Offline"),
             true),
        tile(TransportKind::cable, "usb", QStringLiteral("USB tether / Ethernet link"),
             m_availability->cableAvailable ? QStringLiteral("Detected")
                                            : QStringLiteral("Not detected"),
             true),
        tile(TransportKind::bluetooth, "bluetooth", QStringLiteral("Nearby without Wi‑Fi"),
             QStringLiteral("Coming soon"), false),
    };
}

QVariantList TransportPickerModel::interfaces() const
{
    QVariantList rows;
    if (!m_availability)
        return rows;
    for (const NetworkEndpoint &endpoint : m_availability->endpoints) {
        rows.append(QVariantMap{
            {QStringLiteral("icon"), kindIcon(endpoint.kind)},
            {QStringLiteral("title"), endpoint.address},
            {QStringLiteral("subtitle"),
             kindLabel(endpoint.kind) + QStringLiteral(" · ") + endpoint.interfaceName}});
    }
    return rows;
}

QString TransportPickerModel::noAddressText() const
{
    if (!m_availability || !m_availability->endpoints.isEmpty())
        return {};
    return QStringLiteral("No local network address found. Turn on Wi‑Fi, plug in Ethernet, or "
                          "enable USB tethering, then tap refresh.");
}

QString TransportPickerModel::kindIcon(NetworkKind kind)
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
    return {};
}

} // namespace qvo
