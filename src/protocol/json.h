#pragma once

#include "protocol/format_error.h"

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace qvo {

// Every wire and file format keeps its keys in the order written, so everything uses the
// ordered flavour of nlohmann::json.
using Json = nlohmann::ordered_json;

// The deepest nesting of arrays and objects any of our documents may have. Nesting is what makes
// a parse cost far more than the text is long: a megabyte of brackets takes a second and a half
// and 80 MB to refuse.
inline constexpr int kMaxJsonDepth = 32;

// Parses JSON text; a syntax error, or arrays and objects nested deeper than `maxDepth`, raises
// FormatError with `what` as its message.
Json parseJson(std::string_view text, const char *what = "Invalid JSON",
               int maxDepth = kMaxJsonDepth);

// How deeply arrays and objects nest in `value`: 0 for a number or a text, 1 for an array or
// object of those, and so on.
int jsonDepth(const Json &value);

inline QString toQString(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline std::string toStdString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

// Field readers for decoded objects. "Optional" readers treat an absent key and null alike and
// return the fallback; a present value of the wrong JSON type raises FormatError naming the key.
namespace json {

QString requireString(const Json &object, const char *key);
QString optionalString(const Json &object, const char *key, const QString &fallback);
std::optional<QString> optionalString(const Json &object, const char *key);

qint64 requireInteger(const Json &object, const char *key);
qint64 optionalInteger(const Json &object, const char *key, qint64 fallback);

// Any JSON number, integer or real, read as a real.
std::optional<double> optionalNumber(const Json &object, const char *key);

bool optionalBool(const Json &object, const char *key, bool fallback);

// A JSON integer that fits in 64 signed bits.
bool isInteger(const Json &value);

} // namespace json
} // namespace qvo
