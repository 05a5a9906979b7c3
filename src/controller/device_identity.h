#pragma once

#include "platform/preferences_store.h"

namespace qvo {

inline constexpr QLatin1String kDeviceIdKey("qvo.device_id");

// The identifier that every hello of this device carries.
class DeviceIdentity {
public:
    // The stored identifier; on the first call of the device's life a random version-4 UUID
    // (36 characters, lower case, no braces), stored before it is returned.
    static QString get(PreferencesStore &preferences);
};

} // namespace qvo
