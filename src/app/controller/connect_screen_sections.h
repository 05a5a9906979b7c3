#pragma once

#include "app/controller/discovered_hosts_model.h"

#include <QObject>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qvo {

// The parts of the connect screen, one object per section of its page, each owned by the
// ConnectScreenModel and handed to its section alone. The model sets the values (each change
// signal is emitted only when its value really changed); the sections' buttons call back into
// the model.

// The address, port and PIN typed by hand, behind their toggle.
class ConnectManualForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the connect screen's model")

    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY pinChanged)
    // An attempt runs: Connect waits for it.
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY connectingChanged)

public:
    ConnectManualForm(QString port, std::function<void()> submit, QObject *parent);

    bool isShown() const { return m_shown; }
    QString address() const { return m_address; }
    QString port() const { return m_port; }
    QString pin() const { return m_pin; }
    bool isConnecting() const { return m_connecting; }
    void setShown(bool shown);
    void setAddress(const QString &address);
    void setPort(const QString &port);
    void setPin(const QString &pin);
    void setConnecting(bool connecting);

    Q_INVOKABLE void toggle();
    // The form's Connect.
    Q_INVOKABLE void connectToHost();

Q_SIGNALS:
    void shownChanged();
    void addressChanged();
    void portChanged();
    void pinChanged();
    void connectingChanged();

private:
    std::function<void()> m_submit;
    bool m_shown = false;
    QString m_address;
    QString m_port;
    QString m_pin;
    bool m_connecting = false;
};

// The hosts a LAN scan found.
class ConnectLanScan : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the connect screen's model")

    Q_PROPERTY(bool scanning READ isScanning NOTIFY scanningChanged)
    Q_PROPERTY(qvo::DiscoveredHostsModel *hosts READ hosts CONSTANT)

public:
    ConnectLanScan(std::function<void()> scan, std::function<void(int)> select, QObject *parent);

    bool isScanning() const { return m_scanning; }
    DiscoveredHostsModel *hosts() { return &m_hosts; }
    void setScanning(bool scanning);

    Q_INVOKABLE void scan();
    // Fills the manual form with the host at `row` of `hosts` and opens it; the user still
    // types the PIN.
    Q_INVOKABLE void selectHost(int row);

Q_SIGNALS:
    void scanningChanged();

private:
    std::function<void()> m_scan;
    std::function<void(int)> m_select;
    DiscoveredHostsModel m_hosts;
    bool m_scanning = false;
};

// The camera that reads the host's QR code.
class ConnectCamera : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the connect screen's model")

    // Why there is no picture, in words; empty while the camera works.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    // An attempt runs: the preview says so.
    Q_PROPERTY(bool connecting READ isConnecting NOTIFY connectingChanged)
    // A code was taken: others are ignored until the attempt ends or its pages are gone.
    Q_PROPERTY(bool qrLocked READ isQrLocked NOTIFY qrLockedChanged)

public:
    ConnectCamera(std::function<QString()> message,
                  std::function<void(QVideoSink *)> setPreviewSink, QObject *parent);

    QString message() const { return m_message(); }
    bool isConnecting() const { return m_connecting; }
    bool isQrLocked() const { return m_qrLocked; }
    void setConnecting(bool connecting);
    void setQrLocked(bool locked);

    // Where the camera preview is drawn.
    Q_INVOKABLE void setPreviewSink(QVideoSink *sink);

Q_SIGNALS:
    void messageChanged();
    void connectingChanged();
    void qrLockedChanged();

private:
    std::function<QString()> m_message;
    std::function<void(QVideoSink *)> m_setPreviewSink;
    bool m_connecting = false;
    bool m_qrLocked = false;
};

} // namespace qvo
