/*
 * Drives SensorService with a fake acceleration source. Samples fed while the service is started
 * come out as tilt signals, stop() pauses this and dispose() ends it for good. A source that stays
 * silent for a set time after the start is marked as unavailable.
 */
#include "controller/sensor_service.h"
#include "support/fake_acceleration_source.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;

class TestSensorService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tiltFollowsSamplesWhileReading();
    void disposeEndsTheStreamForGood();
    void silentSensorCountsAsAbsent();
};

void TestSensorService::tiltFollowsSamplesWhileReading()
{
    auto source = std::make_unique<test::FakeAccelerationSource>();
    // The reference is taken before the move, as the service then owns the source. It is valid
    // only while the service lives.
    test::FakeAccelerationSource &accel = *source;
    SensorService sensors(std::move(source));
    QSignalSpy tilt(&sensors, &SensorService::tilt);

    accel.feed(0, -9.81, 0);
    // A sample that arrives before start() is dropped.
    QVERIFY(tilt.isEmpty());
    // Every tilt-mode wheel starts the service; only the first starts the sensor.
    sensors.start();
    sensors.start();
    QCOMPARE(accel.starts, 1);
    QCOMPARE(accel.lastPeriod, std::chrono::milliseconds(20));
    accel.feed(0, -9.81, 0);
    accel.feed(0, -9.81, 0);
    accel.feed(0, 9.81, 0);
    // Two of the three samples are equal, yet each gives a signal: repeated values are not
    // filtered.
    QCOMPARE(tilt.size(), 3);
    // The tilt has the opposite sign to the y reading: -9.81 gives 1.0 and 9.81 gives -1.0.
    QCOMPARE(tilt.at(1).at(0).toDouble(), 1.0);
    QCOMPARE(tilt.at(2).at(0).toDouble(), -1.0);

    sensors.stop();
    // One stop() ends the reading although start() was called twice, so starts are not counted.
    QVERIFY(!accel.running());
    sensors.start();
    QCOMPARE(accel.starts, 2);
}

void TestSensorService::disposeEndsTheStreamForGood()
{
    auto source = std::make_unique<test::FakeAccelerationSource>();
    test::FakeAccelerationSource &accel = *source;
    SensorService sensors(std::move(source));
    QSignalSpy closed(&sensors, &SensorService::closed);
    sensors.start();
    sensors.dispose();
    sensors.dispose();
    // The second dispose() does nothing, so listeners hear of the end once.
    QCOMPARE(closed.size(), 1);
    QVERIFY(!accel.running());
    sensors.start();
    // After dispose() a start is ignored; the count stays at the one from before.
    QCOMPARE(accel.starts, 1);
}

// A sensor the system reports but that never gives a reading is taken not to work; one that
// reads in time stays.
void TestSensorService::silentSensorCountsAsAbsent()
{
    auto silentSource = std::make_unique<test::FakeAccelerationSource>();
    test::FakeAccelerationSource &silent = *silentSource;
    // The second argument is how long the sensor may stay silent, kept at 30 ms so that the test
    // is quick.
    SensorService silentSensors(std::move(silentSource), std::chrono::milliseconds(30));
    auto workingSource = std::make_unique<test::FakeAccelerationSource>();
    test::FakeAccelerationSource &working = *workingSource;
    SensorService workingSensors(std::move(workingSource), std::chrono::milliseconds(30));
    QSignalSpy silentChanged(&silentSensors, &SensorService::availableChanged);
    QSignalSpy workingChanged(&workingSensors, &SensorService::availableChanged);
    // A sensor counts as available until it has failed to deliver.
    QVERIFY(silentSensors.available());

    silentSensors.start();
    workingSensors.start();
    // One reading, fed before any event is processed, is enough to keep this sensor.
    working.feed(0, 0, 9.81);
    QVERIFY(silentChanged.wait());
    QVERIFY(!silentSensors.available());
    QVERIFY(!silent.running());
    // The working sensor has had the same time and more to fall silent in.
    QTest::qWait(60);
    QCOMPARE(workingChanged.size(), 0);
    QVERIFY(workingSensors.available());
    QVERIFY(working.running());
}

QTEST_GUILESS_MAIN(TestSensorService)
#include "tst_sensor_service.moc"
