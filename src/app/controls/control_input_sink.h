#pragma once

#include "protocol/input_event.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace qvo {

class ControlItem;

// Where the controls of a screen hand their input, and the one place that can make every one of
// them let go at once (the screen is left) or say again what they hold (the link came back).
class ControlInputSink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen model receives the controls' input")

public:
    using QObject::QObject;

    // The events of one touch step of one control, in order.
    virtual void deliver(const QList<InputEvent> &events) = 0;

    // Controls register while they are shown.
    void attach(ControlItem *control);
    void detach(ControlItem *control);
    // Every attached control lets go of what it holds; the resulting events are delivered.
    void releaseAllControls();
    // Every attached control sends what it holds now, for a host that has just taken the link
    // back and knows nothing of it.
    void restateControls();
    // Hands one tilt sample (−1…1) to every attached control that follows the device's tilt.
    void tiltControls(double value);
    // A control that follows the device's tilt is shown: the sink starts reading the tilt. A sink
    // without a motion sensor has nothing to start.
    virtual void controlFollowsTilt() {}

private:
    template <typename Action> void forEachControl(Action action);

    QList<QPointer<ControlItem>> m_controls;
};

} // namespace qvo
