#pragma once

#include <QString>

namespace qvo {

// The longest name, in UTF-16 units, that a host, device, layout or category may have once it
// is read from a peer or a file. Longer names are cut with an ellipsis; a megabyte of name would
// otherwise be laid out, elided and drawn on every repaint.
inline constexpr qsizetype kMaxNameLength = 256;

// `name` as one line of at most kMaxNameLength units: every control character, format character
// (bidirectional overrides and isolates, zero-width spaces and joiners, …) and line or paragraph
// separator becomes a space (one per UTF-16 unit), and a longer name is cut, without splitting a
// surrogate pair, to end in "…". Applying it again changes nothing.
QString boundedName(const QString &name);

// The longest device id, in UTF-16 units, a host keeps; a hello with a longer one is refused
// ("bad_device_id"). A controller's own id is a UUID of 36.
inline constexpr qsizetype kMaxDeviceIdLength = 128;
// The longest resume secret a controller keeps from a welcome (a host's is 22 characters).
inline constexpr qsizetype kMaxResumeLength = 64;

// Whether `text` is an IP address literal (IPv4, or IPv6 without brackets or zone) or a plain
// DNS host name (letters, digits and hyphens in dot-separated labels), that is something that
// can stand between "ws://" and ":port" and mean nothing but a host.
bool isHostAddressOrName(const QString &text);

} // namespace qvo
