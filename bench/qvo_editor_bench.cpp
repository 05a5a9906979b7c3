// qvo_editor_bench: the layout editor's costs on a 60-element layout, offscreen with Qt Quick's
// software renderer in a 1280 × 800 window.
//
//   qvo_editor_bench [--moves N] [--rounds N]
//
// Drag: a mouse drag on one element, snapping off so that every move changes the layout; per
// pointer move, the time to deliver the move (drag handler, model update, bindings) plus the
// next frame (scene graph synchronisation to the end of rendering); p50 and p99 over N moves.
//
// Undo/redo: a full history (50 snapshots) walked down by undo and up again by redo, N rounds;
// per step, the model alone (restore the snapshot, rows and panel updated) and, in the window,
// the step plus the frame that shows it; p50 and p99.
//
// Every figure is given twice: wall-clock time, and the CPU time of the one thread that does all
// of it (the software renderer draws on the GUI thread), which a busy machine's other processes
// do not inflate.

#include "app/editor/layout_editor_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "percentile.h"
#include "platform/memory_preferences_store.h"
#include "support/find_item.h"

#include <QElapsedTimer>
#include "options.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace qvo;
using qvo::bench::percentile;

namespace {

const char kWindowQml[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Qovara.Editor
import Qovara.Theme

ApplicationWindow {
    id: window
    required property LayoutEditorModel model
    required property QvoThemeController controller
    width: 1280
    height: 800
    visible: true
    Binding { target: QvoTheme; property: "controller"; value: window.controller }
    LayoutEditorScreen { anchors.fill: parent; model: window.model }
}
)";

// Sixty elements of every kind on a 10 × 6 grid.
ControllerLayout sixtyElements()
{
    const ControlElementType types[] = {ControlElementType::button, ControlElementType::dpad,
                                        ControlElementType::joystick, ControlElementType::touchpad,
                                        ControlElementType::keyboardRow,
                                        ControlElementType::steeringWheel};
    ControllerLayout layout;
    layout.id = QStringLiteral("custom.1");
    layout.name = QStringLiteral("Sixty");
    layout.category = QStringLiteral("Custom");
    for (int i = 0; i < 60; ++i) {
        layout.elements.append(ControlElement(QStringLiteral("e%1").arg(i), types[i % 6],
                                              (i % 10) * 0.1, (i / 10) * 0.16, 0.09, 0.14,
                                              QStringLiteral("E%1").arg(i)));
    }
    return layout;
}

// Wall-clock and thread CPU time, in milliseconds.
struct Clocks {
    double wall;
    double cpu;
};

Clocks now(const QElapsedTimer &wall)
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {double(wall.nsecsElapsed()) / 1e6, double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6};
}

struct Samples {
    std::vector<double> wall;
    std::vector<double> cpu;

    void add(Clocks spent)
    {
        wall.push_back(spent.wall);
        cpu.push_back(spent.cpu);
    }
};

void report(const char *what, const Samples &ms)
{
    std::printf("%s, %zu samples: wall p50 %.3f ms, p99 %.3f ms; thread CPU p50 %.3f ms, "
                "p99 %.3f ms\n",
                what, ms.wall.size(), percentile(ms.wall, 0.5), percentile(ms.wall, 0.99),
                percentile(ms.cpu, 0.5), percentile(ms.cpu, 0.99));
}

Clocks operator-(Clocks a, Clocks b)
{
    return {a.wall - b.wall, a.cpu - b.cpu};
}

Clocks operator+(Clocks a, Clocks b)
{
    return {a.wall + b.wall, a.cpu + b.cpu};
}

} // namespace

int main(int argc, char *argv[])
{
    bench::renderOffscreenInSoftware();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const QStringList args = app.arguments();
    const int moves = bench::intOption(args, u"--moves", 1000);
    const int rounds = bench::intOption(args, u"--rounds", 10);

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    LayoutEditorModel::Services services;
    services.preferences = &store;

    // The model alone.
    {
        LayoutEditorModel editor(sixtyElements(), services);
        editor.select(QStringLiteral("e0"));
        while (editor.history().past().size() < kEditorHistoryLimit)
            editor.nudge(editor.history().past().size() % 2 ? 1 : -1, 0, true);
        Samples stepMs;
        QElapsedTimer timer;
        timer.start();
        for (int round = 0; round < rounds; ++round) {
            while (editor.canUndo()) {
                const Clocks start = now(timer);
                editor.undo();
                stepMs.add(now(timer) - start);
            }
            while (editor.canRedo()) {
                const Clocks start = now(timer);
                editor.redo();
                stepMs.add(now(timer) - start);
            }
        }
        report("undo/redo step, model only (60 elements, 50 snapshots)", stepMs);
    }

    LayoutEditorModel editor(sixtyElements(), services);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(kWindowQml, QUrl());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&editor)},
         {QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    root->setParent(&engine);
    auto *window = qobject_cast<QQuickWindow *>(root);
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "The window was never shown\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    Clocks frameStart{};
    Clocks lastFrame{};
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                     [&] { frameStart = now(timer); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window,
                     [&] { lastFrame = now(timer) - frameStart; }, Qt::DirectConnection);
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);

    // Drag.
    {
        editor.toggleSnap();
        QQuickItem *item = test::findItem(window->contentItem(), QStringLiteral("element_e33"));
        const QPoint start =
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // Past the drag threshold first, so that every timed move moves the element.
        for (const QPoint warmUp : {QPoint(12, 6), QPoint(16, 8)}) {
            QTest::mouseMove(window, start + warmUp);
            swapped.wait(200);
        }
        Samples moveMs;
        Samples deliveryMs;
        Samples frameMs;
        for (int i = 1; i <= moves; ++i) {
            // Back and forth over 120 pixels, a few pixels per move, as a finger goes.
            const int phase = i % 80;
            const int offset = 20 + 3 * (phase < 40 ? phase : 80 - phase);
            swapped.clear();
            const Clocks before = now(timer);
            QTest::mouseMove(window, start + QPoint(offset, offset / 2));
            const Clocks delivered = now(timer) - before;
            if (!swapped.wait(1000)) {
                std::fprintf(stderr, "A move drew no frame\n");
                return 1;
            }
            moveMs.add(delivered + lastFrame);
            deliveryMs.add(delivered);
            frameMs.add(lastFrame);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start);
        report("drag, pointer move delivered + frame (60 elements, 1280 x 800)", moveMs);
        report("  of which the move delivered", deliveryMs);
        report("  of which the frame", frameMs);
    }

    // Undo/redo in the window.
    {
        editor.select(QStringLiteral("e44"));
        while (editor.history().past().size() < kEditorHistoryLimit)
            editor.nudge(editor.history().past().size() % 2 ? 1 : -1, 0, true);
        Samples stepMs;
        const auto step = [&](void (LayoutEditorModel::*action)()) {
            swapped.clear();
            const Clocks before = now(timer);
            (editor.*action)();
            const Clocks model = now(timer) - before;
            if (swapped.wait(1000))
                stepMs.add(model + lastFrame);
        };
        for (int round = 0; round < rounds; ++round) {
            while (editor.canUndo())
                step(&LayoutEditorModel::undo);
            while (editor.canRedo())
                step(&LayoutEditorModel::redo);
        }
        report("undo/redo step + frame, in the window", stepMs);
    }
    return 0;
}
