#include "controller/sensor_service.h"

#include "controller/controls/steering_wheel.h"

#include <QAccelerometer>

namespace qvo {

namespace {

class QtAccelerationSource final : public AccelerationSource {
public:
    QtAccelerationSource()
    {
        QObject::connect(&m_sensor, &QSensor::readingChanged, this, [this] {
            if (const QAccelerometerReading *reading = m_sensor.reading())
                Q_EMIT sample(reading->x(), reading->y(), reading->z());
        });
    }

    bool available() const override
    {
        return !QSensor::sensorsForType(QAccelerometer::sensorType).isEmpty();
    }

    void start(std::chrono::milliseconds period) override
    {
        m_sensor.setDataRate(int(1000 / std::max<qint64>(1, period.count())));
        m_sensor.start();
    }

    void stop() override { m_sensor.stop(); }

private:
    QAccelerometer m_sensor;
};

} // namespace

std::unique_ptr<AccelerationSource> systemAccelerationSource()
{
    return std::make_unique<QtAccelerationSource>();
}

SensorService::SensorService(std::unique_ptr<AccelerationSource> source, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
}

SensorService::~SensorService()
{
    stop();
}

void SensorService::start()
{
    if (m_reading || m_disposed)
        return;
    m_reading = true;
    m_accelSubscription = connect(m_source.get(), &AccelerationSource::sample, this,
                                  [this](double x, double y, double z) {
                                      Q_EMIT tilt(tiltFromAcceleration(x, y, z));
                                  });
    m_source->start(kAccelerometerPeriod);
}

void SensorService::stop()
{
    if (!m_reading)
        return;
    m_reading = false;
    disconnect(m_accelSubscription);
    m_source->stop();
}

void SensorService::dispose()
{
    if (m_disposed)
        return;
    stop();
    m_disposed = true;
    Q_EMIT closed();
}

} // namespace qvo
