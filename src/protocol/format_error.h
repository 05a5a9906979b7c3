#pragma once

#include <stdexcept>
#include <string>

namespace qvo {

// Raised when text from the network, a file or the store does not decode; the message names the
// cause in the words the user or the log should see.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string &message) : std::runtime_error(message) {}
};

} // namespace qvo
