/*
 * Turns the untyped values a concrete store reads into typed optionals, and wraps typed values for
 * its write. A getter accepts the stored types that fit or a text that parses as a whole, and
 * gives none otherwise, so callers cannot tell an absent key from an unreadable value. Setters
 * leave storing, and raising on failure, to the virtual write.
 */
#include "platform/preferences_store.h"

namespace qvo {

namespace {

// A stored double or bool gives none instead of being rounded or cast; the text "42" gives 42, but
// "4.5" gives none.
std::optional<qint64> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Integers are taken too, so a stored 3 reads as 3.0.
std::optional<double> toReal(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        return ok ? std::optional(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Only these exact lower-case words count: "True" or "1" gives none, whereas QVariant's own
    // toBool would make both true.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> PreferencesStore::getString(const QString &key)
{
    const QVariant value = read(key);
    // Numbers are not turned into text: a stored integer 5 gives none, as does the invalid value
    // of an absent key.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> PreferencesStore::getInt(const QString &key)
{
    return toInteger(read(key));
}

std::optional<double> PreferencesStore::getDouble(const QString &key)
{
    return toReal(read(key));
}

std::optional<bool> PreferencesStore::getBool(const QString &key)
{
    return toBoolean(read(key));
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    write(key, QVariant(value));
}

void PreferencesStore::setInt(const QString &key, qint64 value)
{
    write(key, QVariant(value));
}

void PreferencesStore::setDouble(const QString &key, double value)
{
    write(key, QVariant(value));
}

void PreferencesStore::setBool(const QString &key, bool value)
{
    write(key, QVariant(value));
}

} // namespace qvo
