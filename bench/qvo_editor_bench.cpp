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

#include "app/editor/layout_editor_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "percentile.h"
#include "platform/memory_preferences_store.h"
#include "support/find_item.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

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

void report(const char *what, const std::vector<double> &ms)
{
    std::printf("%s, %zu samples: p50 %.3f ms, p99 %.3f ms\n", what, ms.size(),
                percentile(ms, 0.5), percentile(ms, 0.99));
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    int moves = 1000;
    int rounds = 10;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--moves")
            moves = args.at(i + 1).toInt();
        else if (args.at(i) == u"--rounds")
            rounds = args.at(i + 1).toInt();
    }

    MemoryPreferencesStore store;
    QvoThemeController controller(store);
    controller.load();
    LayoutEditorModel::Services services;
    services.preferences = &store;

    // The model alone.
    {
        LayoutEditorModel editor(sixtyElements(), services);
        editor.select(QStringLiteral("e0"));
        while (editor.undoStack().size() < kEditorHistoryLimit)
            editor.nudge(editor.undoStack().size() % 2 ? 1 : -1, 0, true);
        std::vector<double> stepMs;
        QElapsedTimer timer;
        for (int round = 0; round < rounds; ++round) {
            while (editor.canUndo()) {
                timer.start();
                editor.undo();
                stepMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            while (editor.canRedo()) {
                timer.start();
                editor.redo();
                stepMs.push_back(double(timer.nsecsElapsed()) / 1e6);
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

    QElapsedTimer frameTimer;
    double lastFrameMs = 0;
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                     [&] { frameTimer.start(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterRendering, window,
                     [&] { lastFrameMs = double(frameTimer.nsecsElapsed()) / 1e6; },
                     Qt::DirectConnection);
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
        std::vector<double> moveMs;
        std::vector<double> deliveryMs;
        std::vector<double> frameMs;
        moveMs.reserve(size_t(moves));
        QElapsedTimer timer;
        for (int i = 1; i <= moves; ++i) {
            // Back and forth over 120 pixels, a few pixels per move, as a finger goes.
            const int phase = i % 80;
            const int offset = 20 + 3 * (phase < 40 ? phase : 80 - phase);
            swapped.clear();
            timer.start();
            QTest::mouseMove(window, start + QPoint(offset, offset / 2));
            const double deliveredMs = double(timer.nsecsElapsed()) / 1e6;
            if (!swapped.wait(1000)) {
                std::fprintf(stderr, "A move drew no frame\n");
                return 1;
            }
            moveMs.push_back(deliveredMs + lastFrameMs);
            deliveryMs.push_back(deliveredMs);
            frameMs.push_back(lastFrameMs);
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, start);
        report("drag, pointer move delivered + frame (60 elements, 1280 x 800)", moveMs);
        report("  of which the move delivered", deliveryMs);
        report("  of which the frame", frameMs);
    }

    // Undo/redo in the window.
    {
        editor.select(QStringLiteral("e44"));
        while (editor.undoStack().size() < kEditorHistoryLimit)
            editor.nudge(editor.undoStack().size() % 2 ? 1 : -1, 0, true);
        std::vector<double> stepMs;
        QElapsedTimer timer;
        const auto step = [&](void (LayoutEditorModel::*action)()) {
            swapped.clear();
            timer.start();
            (editor.*action)();
            const double modelMs = double(timer.nsecsElapsed()) / 1e6;
            if (swapped.wait(1000))
                stepMs.push_back(modelMs + lastFrameMs);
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
