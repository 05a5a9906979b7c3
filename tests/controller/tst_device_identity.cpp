#include "controller/device_identity.h"
#include "support/run_task.h"
#include "platform/memory_preferences_store.h"

#include <QTest>
#include <QUuid>

using namespace qvo;
using qvo::test::run;

class TestDeviceIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstCallCreatesAndStoresAnId();
    void storedIdIsReturnedUnchanged();
};

void TestDeviceIdentity::firstCallCreatesAndStoresAnId()
{
    MemoryPreferencesStore store;
    const QString id = run(DeviceIdentity::get(store));
    QCOMPARE(id.size(), 36);
    const QUuid uuid = QUuid::fromString(id);
    QCOMPARE(uuid.version(), QUuid::Random);
    QCOMPARE(uuid.toString(QUuid::WithoutBraces), id);
    QCOMPARE(store.value(QStringLiteral("qvo.device_id")), QVariant(id));
    QCOMPARE(run(DeviceIdentity::get(store)), id);
}

void TestDeviceIdentity::storedIdIsReturnedUnchanged()
{
    MemoryPreferencesStore store;
    store.setValue(QStringLiteral("qvo.device_id"), QStringLiteral("my-old-id"));
    QCOMPARE(run(DeviceIdentity::get(store)), QStringLiteral("my-old-id"));
}

QTEST_GUILESS_MAIN(TestDeviceIdentity)
#include "tst_device_identity.moc"
