/*
 * Checks that a device id is created once, stored under a fixed key and then reused, with an
 * in-memory store in place of real settings.
 */
#include "controller/device_identity.h"
#include "platform/memory_preferences_store.h"

#include <QTest>
#include <QUuid>

using namespace qvo;

class TestDeviceIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstCallCreatesAndStoresAnId();
    void storedIdIsReturnedUnchanged();
};

void TestDeviceIdentity::firstCallCreatesAndStoresAnId()
{
    MemoryPreferencesStore store;
    const QString id = DeviceIdentity::get(store);
    QCOMPARE(id.size(), 36);
    const QUuid uuid = QUuid::fromString(id);
    QCOMPARE(uuid.version(), QUuid::Random);
    // The round trip through QUuid shows that the id is already in canonical lower-case form
    // without braces.
    QCOMPARE(uuid.toString(QUuid::WithoutBraces), id);
    QCOMPARE(store.value(QStringLiteral("qvo.device_id")), QVariant(id));
    QCOMPARE(DeviceIdentity::get(store), id);
}

void TestDeviceIdentity::storedIdIsReturnedUnchanged()
{
    MemoryPreferencesStore store;
    store.setValue(QStringLiteral("qvo.device_id"), QStringLiteral("my-old-id"));
    // This id is no UUID, yet it comes back as it is: stored text is neither validated nor
    // replaced.
    QCOMPARE(DeviceIdentity::get(store), QStringLiteral("my-old-id"));
}

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_device_identity.moc"
