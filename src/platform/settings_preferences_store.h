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

    QCoro::Task<> remove(QString key) override;

protected:
    QCoro::Task<QVariant> read(QString key) override;
    QCoro::Task<> write(QString key, QVariant value) override;

private:
    void flush();

    QSettings m_settings;
};

} // namespace qvo
