#pragma once

#include <QString>

namespace qvo {

// The owner's answer to a controller's hello: a slot to welcome it into, or a reason to refuse.
struct HandshakeDecision {
    bool accepted = false;
    int slot = -1;
    QString reason;

    static HandshakeDecision accept(int slot) { return {true, slot, QString()}; }
    static HandshakeDecision refuse(const QString &reason) { return {false, -1, reason}; }

    friend bool operator==(const HandshakeDecision &, const HandshakeDecision &) = default;
};

} // namespace qvo
