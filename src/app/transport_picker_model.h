#pragma once

#include "app/transport_tile_list_model.h"
#include "app/widgets/endpoint_list_model.h"
#include "network/network_status.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>


#include <functional>
#include <optional>

namespace qvo {

// The transport picker's state and steps. It probes the network when the screen appears and on
// refresh, describes the three transport tiles and the detected interfaces, and hands the chosen
// transport with the availability it showed to whoever opened it. It never navigates.
class TransportPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by ScreenFactory")

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(qvo::TransportPickerModel::Role role READ role CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(bool probing READ isProbing NOTIFY probingChanged)
    Q_PROPERTY(QString probeError READ probeError NOTIFY probeErrorChanged)
    Q_PROPERTY(bool hasAvailability READ hasAvailability NOTIFY hasAvailabilityChanged)
    // The three tiles once a probe has answered; empty before.
    Q_PROPERTY(qvo::TransportTileListModel *tiles READ tiles CONSTANT)
    // Every endpoint of the last probe, in its order.
    Q_PROPERTY(qvo::EndpointListModel *interfaces READ interfaces CONSTANT)

public:
    // Whom the transport is for; it names the page and is worded in the heading.
    enum class Role { Controller, Host };
    Q_ENUM(Role)

    // Empty: NetworkStatus::probe(). May throw; the error's text is shown.
    using Probe = std::function<TransportAvailability()>;

    explicit TransportPickerModel(Role role, Probe probe = {}, QObject *parent = nullptr);

    // The screen appeared: the first probe.
    Q_INVOKABLE void appear();
    // The screen is gone: a probe still running changes nothing when it ends.
    Q_INVOKABLE void leave();
    // Probes again; ignored while a probe runs.
    Q_INVOKABLE void refresh();
    // A tap on the tile of `kind`. An offered transport is always handed on, with a hint first
    // when it looks unavailable; Bluetooth only explains itself.
    Q_INVOKABLE void choose(const QString &kind);

    QString title() const;
    Role role() const { return m_role; }
    QString heading() const;
    bool isProbing() const { return m_probing; }
    QString probeError() const { return m_probeError; }
    bool hasAvailability() const { return m_availability.has_value(); }
    const std::optional<TransportAvailability> &availability() const { return m_availability; }
    TransportTileListModel *tiles() { return &m_tiles; }
    EndpointListModel *interfaces() { return &m_interfaces; }

Q_SIGNALS:
    void probingChanged();
    void probeErrorChanged();
    void hasAvailabilityChanged();
    // A snack-bar message, shown for the standard four seconds.
    void hint(const QString &text);
    // `availability` holds the TransportAvailability that the tiles showed.
    void selected(const QString &kind, const QVariant &availability);

private:
    void probe();
    void setProbing(bool probing);
    void setProbeError(const QString &error);

    Role m_role;
    Probe m_probe;
    std::optional<TransportAvailability> m_availability;
    QString m_probeError;
    bool m_probing = true;
    bool m_shown = false;
    TransportTileListModel m_tiles;
    EndpointListModel m_interfaces;
};

} // namespace qvo
