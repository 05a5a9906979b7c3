/*
 * Runs the network probe and turns its answer into tiles, interface rows and, after a tap, a
 * selected() signal. The probe is a plain blocking call, so appear() and refresh() return when it
 * has finished. m_availability is the shared state: a successful probe replaces it and refills
 * both list models from it, and choose() reads it and sends it along.
 */
#include "app/transport_picker_model.h"

#include <QPointer>

namespace qvo {

TransportPickerModel::TransportPickerModel(Role role, Probe probe, QObject *parent)
    : QObject(parent), m_role(role), m_probe(std::move(probe)), m_tiles(this), m_interfaces(this)
{
    if (!m_probe)
        m_probe = [] { return NetworkStatus::probe(); };
}

void TransportPickerModel::appear()
{
    // A repeated appear() does not probe again; after leave() the next one does.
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
    // m_probing starts out true, so a refresh before the first appear() is ignored on both counts.
    if (m_shown && !m_probing)
        probe();
}

void TransportPickerModel::probe()
{
    setProbing(true);
    setProbeError({});
    try {
        // Must be read before the assignment below, after which m_availability always holds a
        // value and the signal would never be sent.
        const bool first = !m_availability;
        // When this throws, nothing has been assigned yet, so the availability and both lists keep
        // their former content.
        m_availability = m_probe();
        m_tiles.setRows(TransportTileListModel::tilesFor(*m_availability));
        m_interfaces.setRows(m_availability->endpoints);
        if (first)
            Q_EMIT hasAvailabilityChanged();
    } catch (const std::exception &error) {
        // The last good availability stays on screen.
        setProbeError(QString::fromUtf8(error.what()));
    }
    setProbing(false);
}

void TransportPickerModel::setProbing(bool probing)
{
    if (probing == m_probing)
        return;
    m_probing = probing;
    Q_EMIT probingChanged();
}

void TransportPickerModel::setProbeError(const QString &error)
{
    if (error == m_probeError)
        return;
    m_probeError = error;
    Q_EMIT probeErrorChanged();
}

void TransportPickerModel::choose(const QString &kind)
{
    // An unknown name or a tap before the first successful probe does nothing; the dereferences
    // below rely on this check.
    const auto transport = transportKindFromName(kind);
    if (!transport || !m_availability)
        return;
    switch (*transport) {
    case TransportKind::bluetooth:
        Q_EMIT hint(tr("Bluetooth pairing is not available yet. Use Wi‑Fi / LAN for now."));
        return;
    case TransportKind::lan:
        if (!m_availability->lanAvailable)
            Q_EMIT hint(tr("No Wi‑Fi / LAN address detected yet — connect to a network on the next "
                           "screen."));
        break;
    case TransportKind::cable:
        if (!m_availability->cableAvailable)
            Q_EMIT hint(tr("No USB tether detected yet — enable tethering on the phone after "
                           "continuing."));
        break;
    }
    Q_EMIT selected(kind, QVariant::fromValue(*m_availability));
}

QString TransportPickerModel::title() const
{
    switch (m_role) {
    case Role::Controller:
        return tr("Controller transport");
    case Role::Host:
        return tr("Host transport");
    }
    return {};
}

QString TransportPickerModel::heading() const
{
    switch (m_role) {
    case Role::Controller:
        return tr("How will this controller connect?");
    case Role::Host:
        return tr("How will this host connect?");
    }
    return {};
}

} // namespace qvo
