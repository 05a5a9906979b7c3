#pragma once

// Shared by the fuzz targets: the input as text, and the one error type decoders may raise.

#include "protocol/format_error.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace qvo::fuzz {

inline std::string_view bytes(const uint8_t *data, size_t size)
{
    return {reinterpret_cast<const char *>(data), size};
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Stops the run with a finding when a property does not hold; the fuzzer saves the input.
inline void require(bool holds, const char *property)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", property);
        std::abort();
    }
}

// Runs a decode: FormatError is the documented failure and ends the input quietly; anything else
// escapes and the fuzzer reports it.
template <typename Decode>
void decodeOrReject(Decode &&decode)
{
    try {
        decode();
    } catch (const FormatError &) {
    }
}

} // namespace qvo::fuzz
