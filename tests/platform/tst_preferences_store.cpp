/*
 * Runs the two preference stores through the same expectations: writeSample() fills a store
 * through the shared interface and checkSample() reads it back with the typed getters. The memory
 * store is also told to fail its writes, while the settings store is opened a second time and has
 * its file rewritten from outside. initTestCase() must redirect QSettings into a temporary
 * directory first, because the settings tests look for the file there.
 */
#include "platform/memory_preferences_store.h"
#include "platform/settings_preferences_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qvo;

namespace {

// Writes one value of each type and removes a fourth key.
void writeSample(PreferencesStore &store)
{
    store.setString(QStringLiteral("text"), QStringLiteral("héllo"));
    // This is -2^32, which needs more than 32 bits: a store that narrowed it to an int would give
    // back 0.
    store.setInt(QStringLiteral("integer"), -4294967296LL);
    store.setDouble(QStringLiteral("real"), 0.88);
    store.setBool(QStringLiteral("flag"), false);
    store.setString(QStringLiteral("gone"), QStringLiteral("x"));
    store.remove(QStringLiteral("gone"));
}

// Each fallback given to value_or() differs from the stored value, so a lost key cannot pass: the
// flag is stored as false, for example, and falls back to true.
void checkSample(PreferencesStore &store)
{
    QCOMPARE(store.getString(QStringLiteral("text")).value_or("absent"), "héllo");
    QCOMPARE(store.getInt(QStringLiteral("integer")).value_or(0), -4294967296LL);
    QCOMPARE(store.getDouble(QStringLiteral("real")).value_or(0), 0.88);
    QCOMPARE(store.getBool(QStringLiteral("flag")).value_or(true), false);
    QVERIFY(!store.getString(QStringLiteral("gone")));
    QVERIFY(!store.getBool(QStringLiteral("absent")));
    // An integer also reads as a real; other mismatches read as absent.
    QCOMPARE(store.getDouble(QStringLiteral("integer")).value_or(0), -4294967296.0);
    QVERIFY(!store.getBool(QStringLiteral("integer")));
    QVERIFY(!store.getInt(QStringLiteral("text")));
    QVERIFY(!store.getDouble(QStringLiteral("flag")));
}

} // namespace

class TestPreferencesStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void memoryStoreRoundTrip();
    void memoryStoreFailsWritesOnRequest();
    void settingsStorePersistsTypedValues();
    void settingsStoreSeesWritesOfOtherProcesses();

private:
    // Lives as long as the test object, so both settings tests work on the same file; the
    // directory is deleted with it.
    QTemporaryDir m_settingsDir;
};

void TestPreferencesStore::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Affects only QSettings objects made afterwards, so it has to run before a test builds a
    // settings store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestPreferencesStore::memoryStoreRoundTrip()
{
    MemoryPreferencesStore store;
    writeSample(store);
    checkSample(store);
}

void TestPreferencesStore::memoryStoreFailsWritesOnRequest()
{
    MemoryPreferencesStore store;
    store.setString(QStringLiteral("key"), QStringLiteral("kept"));
    store.setFailWrites(true);
    QVERIFY_THROWS_EXCEPTION(PreferencesError,
                             store.setString(QStringLiteral("key"), QStringLiteral("new")));
    QVERIFY_THROWS_EXCEPTION(PreferencesError, store.remove(QStringLiteral("key")));
    // A failed write must leave the old value alone: neither the replacement nor the removal may
    // have touched it.
    QCOMPARE(store.value(QStringLiteral("key")), QVariant(QStringLiteral("kept")));
}

void TestPreferencesStore::settingsStorePersistsTypedValues()
{
    {
        // The block destroys the writer first, so the checks after it rest on what outlives that
        // object.
        SettingsPreferencesStore writer;
        writeSample(writer);
        checkSample(writer);
    }
    QVERIFY(QFile::exists(m_settingsDir.filePath(QStringLiteral("Qovara/Qovara.conf"))));
    // A fresh instance reads the file back, where every value is a text.
    SettingsPreferencesStore reader;
    checkSample(reader);
}

void TestPreferencesStore::settingsStoreSeesWritesOfOtherProcesses()
{
    SettingsPreferencesStore store;
    const QByteArray before = store.changeStamp();
    store.setString(QStringLiteral("qvo.custom_layouts"), QStringLiteral("[]"));
    QCOMPARE(store.getString(QStringLiteral("qvo.custom_layouts")).value_or("absent"), "[]");
    const QByteArray written = store.changeStamp();
    QVERIFY(written != before);
    // With no write in between the stamp must hold still, or an unchanged store would look changed
    // at each query.
    QCOMPARE(store.changeStamp(), written);

    // Another process (`qovara layouts import`) rewrites the file behind this store's back.
    QFile file(m_settingsDir.filePath(QStringLiteral("Qovara/Qovara.conf")));
    // The whole file is replaced. Inside the quoted value each quote is escaped with a backslash,
    // which the store must undo to get plain JSON back.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[General]\nqvo.custom_layouts=\"[{\\\"id\\\":\\\"custom.1\\\"}]\"\n");
    file.close();

    // What is made from the store (the page's layouts list) is made again.
    QVERIFY(store.changeStamp() != written);
    QCOMPARE(store.getString(QStringLiteral("qvo.custom_layouts")).value_or("absent"),
             R"([{"id":"custom.1"}])");
}

QTEST_GUILESS_MAIN(TestPreferencesStore)
#include "tst_preferences_store.moc"
