#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

namespace qvo {

// How often a tilt-mode wheel is fed while the play screen is shown.
inline constexpr std::chrono::milliseconds kAccelerometerPeriod{20};
// A sensor that has given no reading this long after it started is taken not to work.
inline constexpr std::chrono::milliseconds kAccelerometerSilenceLimit{1000};

// The device's accelerometer as the play screen reads it. Samples are in m/s² along the
// device's own axes, delivered on the event loop; a device without an accelerometer never
// delivers any.
class AccelerationSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the system reports an accelerometer backend other than a stand-in; only a reading
    // proves that it works.
    virtual bool available() const = 0;
    virtual void start(std::chrono::milliseconds period) = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    void sample(double x, double y, double z);
};

// The system's accelerometer through Qt Sensors.
std::unique_ptr<AccelerationSource> systemAccelerationSource();

// One per play screen: turns accelerometer samples into tilt values (−1…1, 45° being full lock)
// for every tilt-mode wheel, from the first such wheel until the screen closes. Errors of the
// sensor are swallowed; without a sensor the tilt stream stays silent. A sensor the system
// reports but that gives no reading within `silenceLimit` of starting counts as absent from then
// on (availableChanged()), so its wheels can be steered another way.
class SensorService : public QObject {
    Q_OBJECT

public:
    explicit SensorService(std::unique_ptr<AccelerationSource> source,
                           std::chrono::milliseconds silenceLimit = kAccelerometerSilenceLimit,
                           QObject *parent = nullptr);
    ~SensorService() override;

    bool available() const { return !m_silent && m_source->available(); }
    // Starts reading; a second call while reading does nothing, nor does one after dispose() or
    // without an available sensor.
    void start();
    // Stops reading; start() may follow.
    void stop();
    // Stops for good: the tilt stream ends (closed()) and start() does nothing from then on.
    void dispose();
    bool isReading() const { return m_reading; }

Q_SIGNALS:
    // One value per sample, whether or not it changed.
    void tilt(double value);
    void closed();
    void availableChanged();

private:
    std::unique_ptr<AccelerationSource> m_source;
    QMetaObject::Connection m_accelSubscription;
    QTimer m_silence;
    bool m_heard = false;
    bool m_silent = false;
    bool m_reading = false;
    bool m_disposed = false;
};

} // namespace qvo
