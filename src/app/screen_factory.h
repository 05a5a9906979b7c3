#pragma once

#include "app/transport_picker_model.h"
#include "host/host_screen_model.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace qvo {

// The host screen's model as a QML type, so that screens can name it.
struct HostScreenModelForeign {
    Q_GADGET
    QML_FOREIGN(qvo::HostScreenModel)
    QML_NAMED_ELEMENT(HostScreenModel)
    QML_UNCREATABLE("Made by ScreenFactory")
};

// Makes the models of the screens that talk to the network, with the services the program
// gives them: the real network and host in the app, fakes and port 0 in tests. A model comes back
// without a parent, so QML owns it and it lives as long as the screen that holds it.
class ScreenFactory : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")

public:
    struct Services {
        TransportPickerModel::Probe probeNetwork; // empty: NetworkStatus::probe()
        HostScreenModel::Services host;
    };

    explicit ScreenFactory(QObject *parent = nullptr);
    explicit ScreenFactory(Services services, QObject *parent = nullptr);

    Q_INVOKABLE qvo::TransportPickerModel *transportPicker(const QString &title,
                                                           const QString &role) const;
    // `kind` and `availability` as the picker's selected signal hands them on; nothing for an
    // unknown kind.
    Q_INVOKABLE qvo::HostScreenModel *hostScreen(const QString &kind,
                                                 const QVariant &availability) const;

private:
    Services m_services;
};

} // namespace qvo
