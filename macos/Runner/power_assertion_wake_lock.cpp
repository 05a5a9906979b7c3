/*
 * Holds at most one display-sleep assertion, with its id as the only state: the null id means not
 * held, so a repeated acquire or release does nothing.
 */
#include "power_assertion_wake_lock.h"

#include <QLoggingCategory>

namespace qvo {

namespace {

Q_LOGGING_CATEGORY(lcWakeLock, "qvo.platform.wakelock")

} // namespace

PowerAssertionWakeLock::~PowerAssertionWakeLock()
{
    release();
}

void PowerAssertionWakeLock::acquire()
{
    // A second assertion would overwrite the first one's id, which could then not be released.
    if (m_assertion != kIOPMNullAssertionID)
        return;
    IOPMAssertionID assertion = kIOPMNullAssertionID;
    const IOReturn result = IOPMAssertionCreateWithName(
        kIOPMAssertionTypePreventUserIdleDisplaySleep, kIOPMAssertionLevelOn,
        CFSTR("A controller layout is on screen"), &assertion);
    if (result != kIOReturnSuccess) {
        qCWarning(lcWakeLock)
            << "The system refused to keep the display on; it may dim. IOKit error" << Qt::hex
            << result;
        // The id is still null here, so a later acquire tries again.
        return;
    }
    m_assertion = assertion;
}

void PowerAssertionWakeLock::release()
{
    if (m_assertion == kIOPMNullAssertionID)
        return;
    IOPMAssertionRelease(m_assertion);
    m_assertion = kIOPMNullAssertionID;
}

} // namespace qvo
