#include "controller/device_identity.h"

#include <QUuid>

namespace qvo {

QCoro::Task<QString> DeviceIdentity::get(PreferencesStore &preferences)
{
    if (auto stored = co_await preferences.getString(kDeviceIdKey))
        co_return *stored;
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    co_await preferences.setString(kDeviceIdKey, id);
    co_return id;
}

} // namespace qvo
