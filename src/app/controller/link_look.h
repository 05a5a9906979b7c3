#pragma once

#include "controller/soft_reconnect.h"
#include "network/controller_client.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// How a controller screen shows its link, decided in one place from the screen's last status and
// its reconnect helper's flags: the banner across the screen, and the play screen's pill.
struct LinkBannerLook {
    // Whether the link has anything to tell; otherwise the banner takes no room.
    bool shown = false;
    // An attempt runs: a spinner in the attention colour; otherwise the lost-link look.
    bool busy = false;
    // Whether Retry is offered.
    bool retry = false;
    QString message;

    friend bool operator==(const LinkBannerLook &, const LinkBannerLook &) = default;
};

LinkBannerLook linkBannerLook(QvoConnectionState status, bool reconnecting, bool canRetry);

struct LinkPillLook {
    QString text;
    QColor dot;
};

LinkPillLook linkPillLook(QvoConnectionState status);

// Whether the play screen's controls are covered (input pauses until the link is back): the link
// is down and no attempt to bring it back runs, which the banner shows instead.
bool linkOverlay(QvoConnectionState status, bool reconnecting);

// The banner's look for one screen's link, kept up to date as the link changes.
class LinkBannerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qvo::SoftReconnect *link READ link WRITE setLink NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool retryOffered READ retryOffered NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    using QObject::QObject;

    SoftReconnect *link() const { return m_link; }
    void setLink(SoftReconnect *link);
    bool shown() const { return look().shown; }
    bool busy() const { return look().busy; }
    bool retryOffered() const { return look().retry; }
    // Retry: the link tries once more.
    Q_INVOKABLE void retry();
    QString message() const { return look().message; }

Q_SIGNALS:
    void changed();

private:
    LinkBannerLook look() const;

    QPointer<SoftReconnect> m_link;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace qvo
