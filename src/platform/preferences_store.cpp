#include "platform/preferences_store.h"

namespace qvo {

namespace {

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

QCoro::Task<std::optional<QString>> PreferencesStore::getString(QString key)
{
    const QVariant value = co_await read(std::move(key));
    if (value.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<std::optional<qint64>> PreferencesStore::getInt(QString key)
{
    const QVariant value = co_await read(std::move(key));
    co_return toInteger(value);
}

QCoro::Task<std::optional<double>> PreferencesStore::getDouble(QString key)
{
    const QVariant value = co_await read(std::move(key));
    co_return toReal(value);
}

QCoro::Task<std::optional<bool>> PreferencesStore::getBool(QString key)
{
    const QVariant value = co_await read(std::move(key));
    co_return toBoolean(value);
}

QCoro::Task<> PreferencesStore::setString(QString key, QString value)
{
    co_await write(std::move(key), QVariant(std::move(value)));
}

QCoro::Task<> PreferencesStore::setInt(QString key, qint64 value)
{
    co_await write(std::move(key), QVariant(value));
}

QCoro::Task<> PreferencesStore::setDouble(QString key, double value)
{
    co_await write(std::move(key), QVariant(value));
}

QCoro::Task<> PreferencesStore::setBool(QString key, bool value)
{
    co_await write(std::move(key), QVariant(value));
}

} // namespace qvo
