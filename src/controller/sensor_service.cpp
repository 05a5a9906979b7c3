/*
 * Turns raw accelerometer samples into tilt values and gives up on a sensor that is listed but
 * stays mute. start() subscribes to the source and arms a one-shot timer before the source runs;
 * the first sample cancels the timer, while its expiry stops reading and makes available() false
 * from then on. The timeout, dispose() and the destructor all end reading through stop().
 */
#include "controller/sensor_service.h"

#include "controller/controls/steering_wheel.h"

#include <QAccelerometer>

#include <algorithm>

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
        // Qt Sensors' "dummy" backend stands in on systems without a sensor (desktops).
        const QList<QByteArray> backends = QSensor::sensorsForType(QAccelerometer::sensorType);
        // An empty backend list gives false, so a system with no backend at all counts as having
        // no sensor.
        return std::any_of(backends.begin(), backends.end(), [](const QByteArray &identifier) {
            return !identifier.startsWith("dummy.");
        });
    }

    void start(std::chrono::milliseconds period) override
    {
        // Converts a period to a rate in Hz: 20 ms gives 1000 / 20 = 50. The lower bound of 1 ms
        // keeps a zero period from dividing by zero.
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

SensorService::SensorService(std::unique_ptr<AccelerationSource> source,
                             std::chrono::milliseconds silenceLimit, QObject *parent)
    : QObject(parent), m_source(std::move(source))
{
    m_silence.setSingleShot(true);
    m_silence.setInterval(silenceLimit);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        stop();
        // Set before the signal, so a listener that asks available() in its slot already gets
        // false.
        m_silent = true;
        Q_EMIT availableChanged();
    });
}

SensorService::~SensorService()
{
    stop();
}

void SensorService::start()
{
    if (m_reading || m_disposed || !available())
        return;
    m_reading = true;
    m_accelSubscription = connect(m_source.get(), &AccelerationSource::sample, this,
                                  [this](double x, double y, double z) {
                                      m_heard = true;
                                      m_silence.stop();
                                      Q_EMIT tilt(tiltFromAcceleration(x, y, z));
                                  });
    // m_heard is never cleared, so a sensor that has delivered once is not timed again on later
    // starts.
    if (!m_heard)
        m_silence.start();
    m_source->start(kAccelerometerPeriod);
}

void SensorService::stop()
{
    if (!m_reading)
        return;
    m_reading = false;
    m_silence.stop();
    disconnect(m_accelSubscription);
    m_source->stop();
}

void SensorService::dispose()
{
    if (m_disposed)
        return;
    // Unsubscribing first means no tilt value can follow closed().
    stop();
    m_disposed = true;
    Q_EMIT closed();
}

} // namespace qvo
