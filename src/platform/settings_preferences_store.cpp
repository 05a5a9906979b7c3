#include "platform/settings_preferences_store.h"

namespace qvo {

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qovara"),
                 QStringLiteral("Qovara"))
{}

QCoro::Task<QVariant> SettingsPreferencesStore::read(QString key)
{
    // `qovara layouts` writes the same file from another process; pick up its changes.
    m_settings.sync();
    co_return m_settings.value(key);
}

QCoro::Task<> SettingsPreferencesStore::write(QString key, QVariant value)
{
    m_settings.setValue(key, value);
    flush();
    co_return;
}

QCoro::Task<> SettingsPreferencesStore::remove(QString key)
{
    m_settings.remove(key);
    flush();
    co_return;
}

void SettingsPreferencesStore::flush()
{
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw PreferencesError("Could not write the preferences file " +
                               m_settings.fileName().toStdString());
}

} // namespace qvo
