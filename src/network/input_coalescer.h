#pragma once

#include "protocol/input_event.h"

#include <QDateTime>
#include <QList>

namespace qvo {

// Shrinks one flush period's queue before it goes on the wire. Runs of pointer moves and of
// scroll steps on the same target are summed into one new event stamped `nowMs` (carrying only
// target, kind, dx and dy); for each axis (target and code) only the latest event survives, and
// all surviving axis events move to the end in the order their axes first appeared. Buttons are
// passed through untouched and never reordered against moves and scrolls, and no sum crosses a
// button, an axis event, the other kind of motion or a change of target.
QList<InputEvent> coalesceInputs(const QList<InputEvent> &events,
                                 qint64 nowMs = QDateTime::currentMSecsSinceEpoch());

} // namespace qvo
