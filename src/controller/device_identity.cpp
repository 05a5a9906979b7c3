/*
 * Gives the device a lasting identifier by returning the stored one, or making and saving one when
 * none exists.
 */
#include "controller/device_identity.h"

#include <QUuid>

namespace qvo {

QString DeviceIdentity::get(PreferencesStore &preferences)
{
    if (auto stored = preferences.getString(kDeviceIdKey))
        return *stored;
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    preferences.setString(kDeviceIdKey, id);
    return id;
}

} // namespace qvo
