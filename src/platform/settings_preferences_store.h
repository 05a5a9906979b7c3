#pragma once

#include "platform/preferences_store.h"

#include <QSettings>

namespace qvo {

// The device's own preferences store: QSettings in the platform's native format under
// organisation and application "Qovara". Every write is flushed before it completes, and every
// read sees what other processes wrote since.
class SettingsPreferencesStore final : public PreferencesStore {
public:
    SettingsPreferencesStore();

    void remove(const QString &key) override;
    // The settings file's identity, size and time of change, to the nanosecond: the file is
    // replaced whole on every write (here or by `qovara layouts`), so any write changes it.
    QByteArray changeStamp() override;

protected:
    QVariant read(const QString &key) override;
    void write(const QString &key, const QVariant &value) override;

private:
    void flush();

    QSettings m_settings;
};

} // namespace qvo
