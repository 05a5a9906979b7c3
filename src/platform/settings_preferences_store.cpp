/*
 * Keeps preferences in a QSettings file, syncing before each read and after each write or removal.
 * The change stamp goes past QSettings and asks the file system about the file itself, so taking
 * one neither syncs nor parses anything.
 */
#include "platform/settings_preferences_store.h"

#include <QFile>

#include <sys/stat.h>

namespace qvo {

SettingsPreferencesStore::SettingsPreferencesStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qovara"),
                 QStringLiteral("Qovara"))
{}

QVariant SettingsPreferencesStore::read(const QString &key)
{
    // `qovara layouts` writes the same file from another process; pick up its changes.
    m_settings.sync();
    return m_settings.value(key);
}

void SettingsPreferencesStore::write(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    flush();
}

void SettingsPreferencesStore::remove(const QString &key)
{
    m_settings.remove(key);
    flush();
}

QByteArray SettingsPreferencesStore::changeStamp()
{
    struct stat info {};
    // A file that cannot be examined has one fixed stamp, so repeated calls before the first write
    // compare equal.
    if (::stat(QFile::encodeName(m_settings.fileName()).constData(), &info) != 0)
        return QByteArrayLiteral("absent");
#if defined(__APPLE__)
    const timespec changed = info.st_mtimespec;
#else
    const timespec changed = info.st_mtim;
#endif
    // The separators keep neighbouring fields apart: without them, size 12 at second 3 would look
    // like size 1 at second 23.
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) +
           ':' + QByteArray::number(qint64(info.st_size)) + ':' +
           QByteArray::number(qint64(changed.tv_sec)) + '.' + QByteArray::number(qint64(changed.tv_nsec));
}

void SettingsPreferencesStore::flush()
{
    // The status is looked at after the sync because setValue and remove only change memory; a
    // failed file write shows up here.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw PreferencesError("Could not write the preferences file " +
                               m_settings.fileName().toStdString());
}

} // namespace qvo
