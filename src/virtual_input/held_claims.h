#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qvo {

// Who holds which key or button of one system device. Every player slot drives the computer's one
// keyboard and one mouse; each slot holds its own claims, and a key stays down for the system as
// long as any claim on it remains.
class HeldClaims {
public:
    using Holder = int;

    // A new holder, holding nothing.
    Holder addHolder() { return m_nextHolder++; }
    // `holder` holds `code`; claiming it again changes nothing.
    void claim(Holder holder, const QString &code);
    // `holder` lets go of `code` if it held it. True when nobody holds `code` afterwards, that is
    // when a release may reach the system without lifting a key that someone else still holds.
    bool drop(Holder holder, const QString &code);
    // What `holder` holds, in the order in which it claimed them.
    QStringList heldBy(Holder holder) const;
    // Every code that anyone holds, once each, in the order of their first claims.
    QStringList held() const;

private:
    struct Claim {
        Holder holder;
        QString code;
    };

    // In claim order. A slot holds a few keys at most, so a list beats a map here.
    QList<Claim> m_claims;
    Holder m_nextHolder = 0;
};

} // namespace qvo
