#pragma once

#include <stdexcept>
#include <string>

namespace qvo {

// Raised by a device operation when the system's injection layer cannot be reached (a framework
// or function missing, no X display). The caller that routes input catches and logs it per event.
class InjectionError : public std::runtime_error {
public:
    explicit InjectionError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace qvo
