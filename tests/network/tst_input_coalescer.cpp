#include "network/input_coalescer.h"

#include <QTest>

using namespace qvo;

namespace {

constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kQueued = 1'600'000'000'000;

constexpr auto mouse = InputTarget::mouse;
constexpr auto gamepad = InputTarget::gamepad;
constexpr auto keyboard = InputTarget::keyboard;

// Events as the controls queue them: stamped long before the flush.
InputEvent queued(InputEvent event)
{
    event.ts = kQueued;
    return event;
}

InputEvent pointer(InputTarget target, double dx, double dy)
{
    return queued(InputEvent::pointer(target, dx, dy));
}

InputEvent scroll(InputTarget target, double dx, double dy)
{
    return queued(InputEvent::scroll(target, dx, dy));
}

InputEvent axis(const char *code, double value, qint64 ts = kQueued)
{
    InputEvent event = InputEvent::axis(QString::fromLatin1(code), gamepad, value);
    event.ts = ts;
    return event;
}

InputEvent button(const char *code, ButtonState state, InputTarget target, qint64 ts = kQueued)
{
    InputEvent event = InputEvent::button(QString::fromLatin1(code), state, target);
    event.ts = ts;
    return event;
}

// A summed move or scroll as the coalescer makes it: stamped at the flush, no other fields.
InputEvent made(InputKind kind, InputTarget target, double dx, double dy)
{
    return InputEvent{.target = target, .kind = kind, .dx = dx, .dy = dy, .ts = kNow};
}

// The batch as the host will read it, so a mismatch prints readably.
QString wire(const QList<InputEvent> &events)
{
    Json array = Json::array();
    for (const InputEvent &event : events)
        array.push_back(event.toJson());
    return toQString(array.dump());
}

} // namespace

class TestInputCoalescer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coalesces_data();
    void coalesces();
};

void TestInputCoalescer::coalesces_data()
{
    QTest::addColumn<QList<InputEvent>>("queue");
    QTest::addColumn<QList<InputEvent>>("batch");

    QTest::newRow("empty queue") << QList<InputEvent>{} << QList<InputEvent>{};

    QTest::newRow("moves around a click, axis kept last, scrolls summed")
        << QList<InputEvent>{pointer(mouse, 3, 4),
                             pointer(mouse, 1, -1),
                             button("MOUSE_LEFT", ButtonState::down, mouse, 111),
                             pointer(mouse, 2, 2),
                             axis("LEFT_STICK_X", 0.2, 201),
                             axis("LEFT_STICK_X", 0.5, 202),
                             scroll(mouse, 0, 10),
                             scroll(mouse, 0, 5)}
        << QList<InputEvent>{made(InputKind::pointer, mouse, 4, 3),
                             button("MOUSE_LEFT", ButtonState::down, mouse, 111),
                             made(InputKind::pointer, mouse, 2, 2),
                             made(InputKind::scroll, mouse, 0, 15), axis("LEFT_STICK_X", 0.5, 202)};

    QTest::newRow("latest value per axis, in first-seen order")
        << QList<InputEvent>{axis("LEFT_STICK_X", 0.1, 1), axis("LEFT_STICK_Y", 0.2, 2),
                             axis("LEFT_STICK_X", 0.3, 3)}
        << QList<InputEvent>{axis("LEFT_STICK_X", 0.3, 3), axis("LEFT_STICK_Y", 0.2, 2)};

    QTest::newRow("axis goes after a later button")
        << QList<InputEvent>{axis("RIGHT_STICK_Y", -1, 5),
                             button("A", ButtonState::down, gamepad, 6)}
        << QList<InputEvent>{button("A", ButtonState::down, gamepad, 6),
                             axis("RIGHT_STICK_Y", -1, 5)};

    QTest::newRow("axis ends a run of moves")
        << QList<InputEvent>{pointer(mouse, 1, 1), axis("LEFT_STICK_Y", 0.4), pointer(mouse, 2, 2)}
        << QList<InputEvent>{made(InputKind::pointer, mouse, 1, 1),
                             made(InputKind::pointer, mouse, 2, 2), axis("LEFT_STICK_Y", 0.4)};

    QTest::newRow("no sum across a change of target")
        << QList<InputEvent>{pointer(mouse, 1, 2), pointer(keyboard, 3, 4), pointer(mouse, 5, 6)}
        << QList<InputEvent>{made(InputKind::pointer, mouse, 1, 2),
                             made(InputKind::pointer, keyboard, 3, 4),
                             made(InputKind::pointer, mouse, 5, 6)};

    QTest::newRow("no sum across a scroll")
        << QList<InputEvent>{pointer(mouse, 1, 0), scroll(mouse, 0, 1), pointer(mouse, 2, 0)}
        << QList<InputEvent>{made(InputKind::pointer, mouse, 1, 0),
                             made(InputKind::scroll, mouse, 0, 1),
                             made(InputKind::pointer, mouse, 2, 0)};

    QTest::newRow("scrolls split by target, then a move")
        << QList<InputEvent>{scroll(mouse, 0, 1), scroll(mouse, 1, 1), scroll(gamepad, 0, 2),
                             pointer(mouse, 1, 1)}
        << QList<InputEvent>{made(InputKind::scroll, mouse, 1, 2),
                             made(InputKind::scroll, gamepad, 0, 2),
                             made(InputKind::pointer, mouse, 1, 1)};

    QTest::newRow("missing deltas count as 0, stray fields dropped")
        << QList<InputEvent>{queued(InputEvent{.target = mouse,
                                               .kind = InputKind::pointer,
                                               .code = QStringLiteral("MOUSE_LEFT"),
                                               .state = ButtonState::down,
                                               .value = 1.0,
                                               .dy = 7.0})}
        << QList<InputEvent>{made(InputKind::pointer, mouse, 0, 7)};

    QTest::newRow("buttons and motion kinds pass through in order")
        << QList<InputEvent>{button("KEY_A", ButtonState::down, keyboard, 1),
                             queued(InputEvent{.target = gamepad, .kind = InputKind::motion}),
                             button("KEY_A", ButtonState::up, keyboard, 2),
                             button("KEY_A", ButtonState::down, keyboard, 3)}
        << QList<InputEvent>{button("KEY_A", ButtonState::down, keyboard, 1),
                             queued(InputEvent{.target = gamepad, .kind = InputKind::motion}),
                             button("KEY_A", ButtonState::up, keyboard, 2),
                             button("KEY_A", ButtonState::down, keyboard, 3)};
}

void TestInputCoalescer::coalesces()
{
    QFETCH(QList<InputEvent>, queue);
    QFETCH(QList<InputEvent>, batch);

    QCOMPARE(wire(coalesceInputs(queue, kNow)), wire(batch));
}

QTEST_APPLESS_MAIN(TestInputCoalescer)
#include "tst_input_coalescer.moc"
