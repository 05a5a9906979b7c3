#pragma once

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
// value cannot be read as the asked type; writes return once the value is stored and raise
// PreferencesError when it cannot be.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    std::optional<QString> getString(const QString &key);
    std::optional<qint64> getInt(const QString &key);
    std::optional<double> getDouble(const QString &key);
    std::optional<bool> getBool(const QString &key);

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setBool(const QString &key, bool value);

    // Removing an absent key is not an error.
    virtual void remove(const QString &key) = 0;

    // Changes whenever what the store holds may have changed, by this object or, for a store
    // other processes share, by them; equal stamps mean nothing changed. Reads no value, so a
    // caller can keep what it made from the store until the stamp moves.
    virtual QByteArray changeStamp() = 0;

protected:
    // An invalid QVariant when the key is absent. Stores that keep only texts (such as an INI
    // file) may give a text for any value; the typed getters read it back.
    virtual QVariant read(const QString &key) = 0;
    virtual void write(const QString &key, const QVariant &value) = 0;
};

} // namespace qvo
