#pragma once

#include "app/host/host_list_models.h"
#include "app/widgets/endpoint_list_model.h"
#include "host/host_session_manager.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qvo {

// The parts of the host screen, one object per section of its page, each owned by the
// HostScreenModel and handed to its section alone. The model decides every value and passes it
// in with `show`; a section emits the change signal of each value that really changed, and its
// buttons call back into the model.

// The pairing card: who and where this host is, its PIN and its two QR codes.
class HostPairingSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the host screen's model")

    Q_PROPERTY(QString transportLabel READ transportLabel CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
    Q_PROPERTY(QString hostName READ hostName NOTIFY hostNameChanged)
    Q_PROPERTY(QString pin READ pin NOTIFY pinChanged)
    Q_PROPERTY(QString listeningText READ listeningText NOTIFY listeningTextChanged)
    Q_PROPERTY(bool networkOnline READ isNetworkOnline NOTIFY networkOnlineChanged)
    Q_PROPERTY(QString networkText READ networkText NOTIFY networkOnlineChanged)
    Q_PROPERTY(QString preferredKindLabel READ preferredKindLabel NOTIFY preferredKindLabelChanged)
    // The pairing link, as in the QR code; empty without a usable address or before the start.
    Q_PROPERTY(QString qrData READ qrData NOTIFY qrDataChanged)
    // The phone's link to the controller page this host serves, for the second QR code; empty
    // when `qrData` is.
    Q_PROPERTY(QString webQrData READ webQrData NOTIFY webQrDataChanged)
    Q_PROPERTY(QString webQrCaption READ webQrCaption CONSTANT)
    // Why this host offers no encrypted link although it should; empty when it does, or when it
    // was not asked to.
    Q_PROPERTY(QString tlsNote READ tlsNote NOTIFY tlsNoteChanged)

public:
    struct Values {
        QString hostName;
        QString pin;
        QString listeningText;
        bool networkOnline = false;
        QString preferredKindLabel;
        QString qrData;
        QString webQrData;
        // Why the host's TLS listener is off; empty when it is on or was not asked for.
        QString tlsProblem;
    };

    HostPairingSection(QString transportLabel, QString hint, std::function<void()> newPin,
                       QObject *parent);

    void show(Values now);

    QString transportLabel() const { return m_transportLabel; }
    QString hint() const { return m_hint; }
    QString hostName() const { return m_values.hostName; }
    QString pin() const { return m_values.pin; }
    QString listeningText() const { return m_values.listeningText; }
    bool isNetworkOnline() const { return m_values.networkOnline; }
    QString networkText() const;
    QString preferredKindLabel() const { return m_values.preferredKindLabel; }
    QString qrData() const { return m_values.qrData; }
    QString webQrData() const { return m_values.webQrData; }
    QString webQrCaption() const;
    QString tlsNote() const;

    Q_INVOKABLE void regeneratePin();

Q_SIGNALS:
    void hostNameChanged();
    void pinChanged();
    void listeningTextChanged();
    void networkOnlineChanged();
    void preferredKindLabelChanged();
    void qrDataChanged();
    void webQrDataChanged();
    void tlsNoteChanged();

private:
    QString m_transportLabel;
    QString m_hint;
    std::function<void()> m_newPin;
    Values m_values;
};

// The manual connection details below the pairing card: shown on demand, the addresses to
// type and the pairing link to copy.
class HostManualSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the host screen's model")

    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY shownChanged)
    // The relevant endpoints.
    Q_PROPERTY(qvo::EndpointListModel *endpoints READ endpoints CONSTANT)
    Q_PROPERTY(bool canCopyLink READ canCopyLink NOTIFY canCopyLinkChanged)

public:
    HostManualSection(std::function<void()> copyLink, QObject *parent);

    void showCopyLink(bool available);

    bool isShown() const { return m_shown; }
    QString buttonText() const;
    EndpointListModel *endpoints() { return &m_endpoints; }
    bool canCopyLink() const { return m_canCopyLink; }

    Q_INVOKABLE void toggle();
    // Puts the pairing link on the clipboard, for a controller on this same desktop.
    Q_INVOKABLE void copyPairingLink();

Q_SIGNALS:
    void shownChanged();
    void canCopyLinkChanged();

private:
    std::function<void()> m_copyLink;
    EndpointListModel m_endpoints;
    bool m_shown = false;
    bool m_canCopyLink = false;
};

// The readiness panel: whether this computer can inject input, and what to fix.
class HostReadinessSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the host screen's model")

    Q_PROPERTY(bool probed READ isProbed NOTIFY changed)
    Q_PROPERTY(bool inputReady READ isInputReady NOTIFY changed)
    Q_PROPERTY(QString chip READ chip NOTIFY changed)
    Q_PROPERTY(qvo::ReadinessItemListModel *items READ items CONSTANT)

public:
    HostReadinessSection(std::function<void(int)> openSettings, QObject *parent);

    // The last probe's verdict and items.
    void show(const HostCapabilities &capabilities);

    bool isProbed() const { return m_probed; }
    bool isInputReady() const { return m_inputReady; }
    QString chip() const;
    ReadinessItemListModel *items() { return &m_items; }

    // Opens the system settings that fix the item at `index`.
    Q_INVOKABLE void openSettings(int index);

Q_SIGNALS:
    void changed();

private:
    std::function<void(int)> m_openSettings;
    ReadinessItemListModel m_items;
    bool m_probed = false;
    bool m_inputReady = false;
};

// The warning across the page while someone guesses the PIN.
class HostPinGuessingSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the host screen's model")

    // "Someone on this network is guessing the PIN" once the host refuses every newcomer for
    // that reason; empty otherwise, and again after a new PIN.
    Q_PROPERTY(QString text READ text NOTIFY changed)
    // How many wrong PINs, and the addresses they came from (text from the network: plain).
    Q_PROPERTY(QString detail READ detail NOTIFY changed)

public:
    HostPinGuessingSection(std::function<void()> newPin, QObject *parent);

    void show(std::optional<PinGuessingReport> report);

    QString text() const;
    QString detail() const;

    Q_INVOKABLE void regeneratePin();

Q_SIGNALS:
    void changed();

private:
    std::function<void()> m_newPin;
    std::optional<PinGuessingReport> m_report;
};

// The controllers that joined, with their count in the heading.
class HostControllerListSection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the host screen's model")

    Q_PROPERTY(QString heading READ heading NOTIFY headingChanged)
    Q_PROPERTY(qvo::HostControllerListModel *controllers READ controllers CONSTANT)
    // After a new PIN: how many controllers still play that joined under an earlier one, as the
    // offer to disconnect them says it; empty when there are none.
    Q_PROPERTY(QString earlierPinText READ earlierPinText NOTIFY earlierPinChanged)

public:
    // What the operator's buttons do on the host.
    struct Actions {
        // Closes the link of the controller in a slot (0 to 3).
        std::function<void(int slot)> disconnect;
        // Closes the links of the controllers that joined under an earlier PIN.
        std::function<void()> disconnectEarlierPin;
    };

    HostControllerListSection(Actions actions, QObject *parent);

    // `earlierPin`: how many of `controllers` joined under an earlier PIN.
    void show(const QList<ConnectedControllerInfo> &controllers, int earlierPin);

    QString heading() const;
    HostControllerListModel *controllers() { return &m_controllers; }
    QString earlierPinText() const;

    // The operator removes the controller shown as player `slotNumber` (from 1, as its badge).
    Q_INVOKABLE void disconnect(int slotNumber);
    Q_INVOKABLE void disconnectEarlierPin();

Q_SIGNALS:
    void headingChanged();
    void earlierPinChanged();

private:
    Actions m_actions;
    HostControllerListModel m_controllers;
    int m_count = 0;
    int m_earlierPin = 0;
};

} // namespace qvo
