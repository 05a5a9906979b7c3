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
};

void TestSensorService::tiltFollowsSamplesWhileReading()
{
    auto source = std::make_unique<test::FakeAccelerationSource>();
    test::FakeAccelerationSource &accel = *source;
    SensorService sensors(std::move(source));
    QSignalSpy tilt(&sensors, &SensorService::tilt);

    accel.feed(0, -9.81, 0);
    QVERIFY(tilt.isEmpty());
    // Every tilt-mode wheel starts the service; only the first starts the sensor.
    sensors.start();
    sensors.start();
    QCOMPARE(accel.starts, 1);
    QCOMPARE(accel.lastPeriod, std::chrono::milliseconds(20));
    accel.feed(0, -9.81, 0);
    accel.feed(0, -9.81, 0);
    accel.feed(0, 9.81, 0);
    QCOMPARE(tilt.size(), 3);
    QCOMPARE(tilt.at(1).at(0).toDouble(), 1.0);
    QCOMPARE(tilt.at(2).at(0).toDouble(), -1.0);

    sensors.stop();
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
    QCOMPARE(closed.size(), 1);
    QVERIFY(!accel.running());
    sensors.start();
    QCOMPARE(accel.starts, 1);
}

QTEST_APPLESS_MAIN(TestSensorService)
#include "tst_sensor_service.moc"
