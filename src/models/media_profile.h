#pragma once

#include <QLatin1String>
#include <QObject>
#include <QStringView>

namespace qvo {

// What a media remote's buttons are meant to reach on the host: the system's media keys, or the
// shortcuts of a video player in a focused browser. Stored under its name ("system",
// "browser"), compared case-sensitively. The keys are capitalised so QML can name them.
namespace MediaProfile {
Q_NAMESPACE

enum Value {
    System,
    Browser,
    // A stored text naming neither (written by another version or by hand): shown as no choice,
    // and never stored.
    Other,
};
Q_ENUM_NS(Value)

} // namespace MediaProfile

// The stored name of a profile; empty for Other.
QLatin1String toName(MediaProfile::Value profile);
// The profile stored as `text`; Other for any other text, a different case included.
MediaProfile::Value mediaProfileFromName(QStringView text);

} // namespace qvo
