/*
 * Serves preferences from a hash; a write or removal first passes the writability check, then
 * counts as a change even if it leaves the stored values as they were.
 */
#include "platform/memory_preferences_store.h"

namespace qvo {

QVariant MemoryPreferencesStore::read(const QString &key)
{
    return m_values.value(key);
}

void MemoryPreferencesStore::write(const QString &key, const QVariant &value)
{
    checkWritable();
    m_values.insert(key, value);
    ++m_changes;
}

void MemoryPreferencesStore::remove(const QString &key)
{
    checkWritable();
    m_values.remove(key);
    ++m_changes;
}

void MemoryPreferencesStore::checkWritable() const
{
    if (m_failWrites)
        throw PreferencesError("Preferences are not writable");
}

} // namespace qvo
