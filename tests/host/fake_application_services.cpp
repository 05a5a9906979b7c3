// Loaded by path in place of macOS's ApplicationServices framework. A test that loads it too
// sets `fakeAccessibilityTrust`, which AXIsProcessTrusted then answers.

#include <cstdint>

extern "C" {

std::int32_t fakeAccessibilityTrust = 0;

std::int32_t AXIsProcessTrusted()
{
    return fakeAccessibilityTrust;
}
}
