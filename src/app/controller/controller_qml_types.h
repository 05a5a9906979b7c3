#pragma once

#include "controller/soft_reconnect.h"
#include "network/controller_client.h"

#include <QtQml/qqml.h>

namespace qvo {

// The link helper that every controller screen's model exposes, for the banner's bindings.
struct SoftReconnectForeign {
    Q_GADGET
    QML_FOREIGN(qvo::SoftReconnect)
    QML_NAMED_ELEMENT(SoftReconnect)
    QML_UNCREATABLE("Owned by a screen's model")
};

// The client that the connect screen hands to the pages above it.
struct ControllerClientForeign {
    Q_GADGET
    QML_FOREIGN(qvo::ControllerClient)
    QML_NAMED_ELEMENT(ControllerClient)
    QML_UNCREATABLE("Made by the connect screen")
};

} // namespace qvo
