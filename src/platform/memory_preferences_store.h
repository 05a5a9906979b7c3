#pragma once

#include "platform/preferences_store.h"

#include <QHash>

namespace qvo {

// An in-memory preferences store for tests. Values keep the type they were written with; a test
// can plant or inspect a raw value and make every write fail, as a full or read-only disk would.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    void remove(const QString &key) override;
    QByteArray changeStamp() override { return QByteArray::number(m_changes); }

    // The stored value, or an invalid QVariant when the key is absent.
    QVariant value(const QString &key) const { return m_values.value(key); }
    void setValue(const QString &key, const QVariant &value)
    {
        m_values.insert(key, value);
        ++m_changes;
    }

    // While set, writes and removals raise PreferencesError and change nothing.
    void setFailWrites(bool fail) { m_failWrites = fail; }

protected:
    QVariant read(const QString &key) override;
    void write(const QString &key, const QVariant &value) override;

private:
    void checkWritable() const;

    QHash<QString, QVariant> m_values;
    bool m_failWrites = false;
    quint64 m_changes = 0;
};

} // namespace qvo
