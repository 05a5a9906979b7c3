/*
 * Words the reason uinput cannot be used, with the remedy where the text has one. describe picks
 * the text by the problem, and unmetRequest sets it behind a lead-in.
 */
#include "host_text/uinput_problem_text.h"

#include <cstring>

namespace qvo {

QString UinputProblemText::describe(const UinputAccess &access)
{
    switch (access.problem) {
    case UinputProblem::none:
        return QString();
    case UinputProblem::notWritable:
        return tr("/dev/uinput is not writable by this user. Install "
                  "packaging/linux/60-qovara-uinput.rules into /etc/udev/rules.d/, run "
                  "\"sudo udevadm control --reload && sudo udevadm trigger\" and log in again.");
    case UinputProblem::missing:
        return tr("/dev/uinput does not exist. Load the kernel module with \"sudo modprobe "
                  "uinput\".");
    case UinputProblem::notLinux:
        return tr("it exists only on Linux.");
    case UinputProblem::cannotOpen:
        break;
    }
    // The one case that reads access.error. strerror may reuse its buffer, so the text is copied
    // into a QString at once, decoded from the local encoding.
    return tr("/dev/uinput cannot be opened: %1.")
        .arg(QString::fromLocal8Bit(std::strerror(access.error)));
}

QString UinputProblemText::unmetRequest(const UinputAccess &access)
{
    return tr("uinput was asked for but cannot be used: %1").arg(describe(access));
}

} // namespace qvo
