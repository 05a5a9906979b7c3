#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace qvo {

// Raised when the device's preferences could not be written.
class PreferencesError : public std::runtime_error {
public:
    explicit PreferencesError(const std::string &message) : std::runtime_error(message) {}
};

// The device's persistent key-value preferences. Reads give none when the key is absent or its
// value cannot be read as the asked type; writes complete once the value is stored and raise
// PreferencesError when it cannot be.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    QCoro::Task<std::optional<QString>> getString(QString key);
    QCoro::Task<std::optional<qint64>> getInt(QString key);
    QCoro::Task<std::optional<double>> getDouble(QString key);
    QCoro::Task<std::optional<bool>> getBool(QString key);

    QCoro::Task<> setString(QString key, QString value);
    QCoro::Task<> setInt(QString key, qint64 value);
    QCoro::Task<> setDouble(QString key, double value);
    QCoro::Task<> setBool(QString key, bool value);

    // Removing an absent key is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;

protected:
    // An invalid QVariant when the key is absent. Stores that keep only texts (such as an INI
    // file) may give a text for any value; the typed getters read it back.
    virtual QCoro::Task<QVariant> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QVariant value) = 0;
};

} // namespace qvo
