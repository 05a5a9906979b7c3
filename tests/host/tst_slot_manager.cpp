#include "host/slot_manager.h"

#include <QTest>

using namespace qvo;

class TstSlotManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keptSlotsWaitForTheirDevice();
};

// Slots kept for dropped devices go back to those devices first, are taken by others only when
// no slot is free, the one kept longest first, and an empty device id is nobody's.
void TstSlotManager::keptSlotsWaitForTheirDevice()
{
    SlotManager slots;
    QList<std::optional<int>> given;
    for (const char *device : {"a", "b", "c", "d"})
        given.append(slots.assign(QLatin1String(device)));
    QCOMPARE(given, (QList<std::optional<int>>{0, 1, 2, 3}));

    slots.keep(3);
    slots.keep(1);
    QVERIFY(slots.isKept(1) && !slots.isInUse(1));
    QCOMPARE(slots.assign(QStringLiteral("b")), 1);
    slots.keep(1);
    // Every slot is kept or in use: the newcomer takes d's, kept longer than b's.
    QCOMPARE(slots.assign(QStringLiteral("e")), 3);
    QCOMPARE(slots.deviceOf(3), "e");
    QCOMPARE(slots.assign(QStringLiteral("d")), 1);
    QCOMPARE(slots.assign(QStringLiteral("f")), std::nullopt);

    slots.release(2);
    QCOMPARE(slots.assign(QString()), 2);
    slots.keep(2);
    slots.release(0);
    // A free slot comes before one kept for a device without an id.
    QCOMPARE(slots.assign(QString()), 0);
    QCOMPARE(slots.assign(QString()), 2);
    // Keeping a free slot, or one that does not exist, changes nothing.
    slots.release(3);
    slots.keep(3);
    slots.keep(7);
    QVERIFY(!slots.isKept(3));
    QCOMPARE(slots.assign(QStringLiteral("d")), 3);
}

QTEST_GUILESS_MAIN(TstSlotManager)
#include "tst_slot_manager.moc"
