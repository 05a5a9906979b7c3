#pragma once

#include <QString>

#include <utility>

namespace qvo {

// The owner's answer to a controller's hello: a slot to welcome it into, or a reason to refuse.
struct HandshakeDecision {
    bool accepted = false;
    int slot = -1;
    QString reason;
    // With a welcome: the secret the controller may show instead of the PIN when it comes back.
    QString resume{};

    static HandshakeDecision accept(int slot, QString resume = {})
    {
        return {true, slot, QString(), std::move(resume)};
    }
    static HandshakeDecision refuse(const QString &reason) { return {false, -1, reason, {}}; }

    friend bool operator==(const HandshakeDecision &, const HandshakeDecision &) = default;
};

} // namespace qvo
