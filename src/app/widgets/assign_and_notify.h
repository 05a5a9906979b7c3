#pragma once

#include <QObject>

#include <utility>

namespace qvo {

// Stores `value` in `member` and emits `owner`'s `signal` only when the value really changed;
// true when it did. Every screen value with its own change signal is set through this.
template <typename Owner, typename T, typename U>
bool assignAndNotify(Owner *owner, T &member, U &&value, void (Owner::*signal)())
{
    if (member == value)
        return false;
    member = std::forward<U>(value);
    Q_EMIT (owner->*signal)();
    return true;
}

} // namespace qvo
