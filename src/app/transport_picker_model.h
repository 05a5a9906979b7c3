#pragma once

#include "network/network_status.h"

#include <QObject>
#include <QVariantList>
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
    Q_PROPERTY(QString role READ role CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    // Until the first probe has answered.
    Q_PROPERTY(bool probing READ isProbing NOTIFY changed)
    Q_PROPERTY(QString probeError READ probeError NOTIFY changed)
    Q_PROPERTY(bool hasAvailability READ hasAvailability NOTIFY changed)
    // One map per tile, lan, cable then bluetooth: kind, icon, title, subtitle, chip, offered.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // One map per endpoint, in the probe's order: icon, title, subtitle.
    Q_PROPERTY(QVariantList interfaces READ interfaces NOTIFY changed)
    // Set when a probe found no endpoint at all.
    Q_PROPERTY(QString noAddressText READ noAddressText NOTIFY changed)

public:
    // Empty: NetworkStatus::probe(). May throw; the error's text is shown.
    using Probe = std::function<TransportAvailability()>;

    // `title` is the app bar's; `role` the role's word in the heading ("host", "controller").
    TransportPickerModel(QString title, QString role, Probe probe = {}, QObject *parent = nullptr);

    // The screen appeared: the first probe.
    Q_INVOKABLE void appear();
    // The screen is gone: refreshes are ignored until it appears again.
    Q_INVOKABLE void leave();
    // Probes again.
    Q_INVOKABLE void refresh();
    // A tap on the tile of `kind`. An offered transport is always handed on, with a hint first
    // when it looks unavailable; Bluetooth only explains itself.
    Q_INVOKABLE void choose(const QString &kind);

    QString title() const { return m_title; }
    QString role() const { return m_role; }
    QString heading() const;
    bool isProbing() const { return m_probing; }
    QString probeError() const { return m_probeError; }
    bool hasAvailability() const { return m_availability.has_value(); }
    const std::optional<TransportAvailability> &availability() const { return m_availability; }
    QVariantList tiles() const;
    QVariantList interfaces() const;
    QString noAddressText() const;

    static QString kindIcon(NetworkKind kind);

Q_SIGNALS:
    void changed();
    // A snack-bar message, shown for the standard four seconds.
    void hint(const QString &text);
    // `availability` holds the TransportAvailability that the tiles showed.
    void selected(const QString &kind, const QVariant &availability);

private:
    void probe();

    QString m_title;
    QString m_role;
    Probe m_probe;
    std::optional<TransportAvailability> m_availability;
    QString m_probeError;
    bool m_probing = true;
    bool m_shown = false;
};

} // namespace qvo
