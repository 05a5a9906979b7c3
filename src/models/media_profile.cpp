/*
 * Converts media profiles to their stored names and back. The names are spelled only in toName,
 * and mediaProfileFromName compares against its results.
 */
#include "models/media_profile.h"

namespace qvo {

QLatin1String toName(MediaProfile::Value profile)
{
    switch (profile) {
    case MediaProfile::System:
        return QLatin1String("system");
    case MediaProfile::Browser:
        return QLatin1String("browser");
    case MediaProfile::Other:
        break;
    }
    return {};
}

MediaProfile::Value mediaProfileFromName(QStringView text)
{
    // A new profile must join this list too, or its stored name reads back as Other.
    for (const MediaProfile::Value profile : {MediaProfile::System, MediaProfile::Browser}) {
        if (text == toName(profile))
            return profile;
    }
    return MediaProfile::Other;
}

} // namespace qvo
