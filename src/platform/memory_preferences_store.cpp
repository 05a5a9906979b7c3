#include "platform/memory_preferences_store.h"

namespace qvo {

QCoro::Task<QVariant> MemoryPreferencesStore::read(QString key)
{
    co_return m_values.value(key);
}

QCoro::Task<> MemoryPreferencesStore::write(QString key, QVariant value)
{
    checkWritable();
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryPreferencesStore::remove(QString key)
{
    checkWritable();
    m_values.remove(key);
    co_return;
}

void MemoryPreferencesStore::checkWritable() const
{
    if (m_failWrites)
        throw PreferencesError("Preferences are not writable");
}

} // namespace qvo
