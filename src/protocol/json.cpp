/*
 * Parses JSON text under a nesting limit and reads typed fields from decoded objects. parseJson
 * scans the brackets first and only then runs the parser, turning either refusal into a
 * FormatError. The field readers share one path: find returns the value or null, then the reader
 * checks the type, and missing or wrongType raises an error naming the key.
 */
#include "protocol/json.h"

#include <algorithm>
#include <limits>

namespace qvo {

namespace {

// Whether arrays and objects in `text` nest deeper than `maxDepth`; brackets inside strings do
// not count. Text that is not JSON may be misread here, but the parse refuses it anyway.
bool nestsTooDeeply(std::string_view text, int maxDepth)
{
    // With maxDepth 1, "[[1]]" is refused at its second bracket, where depth becomes 2; a depth
    // equal to the limit passes.
    int depth = 0;
    bool inString = false;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            // Steps over the escaped character, so an escaped quote does not end the string and
            // expose later brackets to the count.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

} // namespace

// Text nested deeper than `maxDepth` is refused like a syntax error.
Json parseJson(std::string_view text, const char *what, int maxDepth)
{
    if (nestsTooDeeply(text, maxDepth))
        throw FormatError(what);
    // With exceptions off, a syntax error comes back as a discarded value, so the library's own
    // parse error does not reach callers.
    Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        throw FormatError(what);
    return value;
}

// Recurses once per level: [] gives 1 and {"a":[1]} gives 2.
int jsonDepth(const Json &value)
{
    if (!value.is_structured())
        return 0;
    int deepest = 0;
    for (const Json &item : value)
        deepest = std::max(deepest, jsonDepth(item));
    return deepest + 1;
}

namespace json {

namespace {

// The result points into object, so it is valid only while object lives unchanged. Null stands for
// both an absent key and a JSON null.
const Json *find(const Json &object, const char *key)
{
    if (!object.is_object())
        throw FormatError("Expected a JSON object");
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char *key, const char *expected)
{
    throw FormatError(std::string("Field '") + key + "' must be " + expected);
}

[[noreturn]] void missing(const char *key)
{
    throw FormatError(std::string("Missing required field '") + key + "'");
}

} // namespace

// The parser stores non-negative integers as unsigned. Above 9223372036854775807 they would turn
// negative as qint64, so they are refused here. 5.0 is stored as a real and is no integer either.
bool isInteger(const Json &value)
{
    if (value.is_number_unsigned())
        return value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<qint64>::max());
    return value.is_number_integer();
}

QString requireString(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    // missing does not return, so value can be dereferenced below.
    if (!value)
        missing(key);
    if (!value->is_string())
        wrongType(key, "a text");
    return toQString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalString(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a text");
    return toQString(value->get_ref<const std::string &>());
}

QString optionalString(const Json &object, const char *key, const QString &fallback)
{
    // A present empty text is kept; the fallback replaces only an absent or null field.
    return optionalString(object, key).value_or(fallback);
}

qint64 requireInteger(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        missing(key);
    if (!isInteger(*value))
        wrongType(key, "an integer");
    return value->get<qint64>();
}

qint64 optionalInteger(const Json &object, const char *key, qint64 fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    if (!isInteger(*value))
        wrongType(key, "an integer");
    return value->get<qint64>();
}

std::optional<double> optionalNumber(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(key, "a number");
    return value->get<double>();
}

bool optionalBool(const Json &object, const char *key, bool fallback)
{
    const Json *value = find(object, key);
    if (!value)
        return fallback;
    // There is no conversion: 0, 1 and the text "true" are refused.
    if (!value->is_boolean())
        wrongType(key, "true or false");
    return value->get<bool>();
}

} // namespace json
} // namespace qvo
