#pragma once

// What the play surface benchmarks share: a play screen in its own offscreen window over a
// connected client.

#include "percentile.h"

#include "app/controller/play_screen_model.h"
#include "app/theme/qvo_theme_controller.h"
#include "platform/orientation_lock.h"
#include "platform/wake_lock.h"
#include "support/find_item.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace qvo::bench {

// Notes when a window receives a touch (a finger going down or moving), before any item sees
// it: where a sample starts, apart from the time the test library spends making the touch.
class TouchArrival : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate)
            received = std::chrono::steady_clock::now();
        return false;
    }

    std::chrono::steady_clock::time_point received;
};

struct PlaySurface {
    std::unique_ptr<PlayScreenModel> model;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow *window = nullptr;

    // The centre of a control, in window coordinates.
    QPoint centreOf(const QString &elementId) const
    {
        QQuickItem *item =
            test::findItem(window->contentItem(), QStringLiteral("control_") + elementId);
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};

// `layout` played over `client` in a 1280 × 800 window, through a `Model` (a PlayScreenModel or
// a subclass that takes measurements); no window when the screen cannot be built (the reason is
// on standard error).
template <typename Model = PlayScreenModel>
PlaySurface openPlaySurface(ControllerClient &client, const ControllerLayout &layout,
                            QvoThemeController &controller)
{
    static const char windowQml[] = R"(
import QtQuick
import QtQuick.Controls.Material
import Qovara.Controller
import Qovara.Theme

ApplicationWindow {
    id: window
    required property PlayScreenModel model
    required property QvoThemeController controller
    width: 1280
    height: 800
    visible: true
    Binding { target: QvoTheme; property: "controller"; value: window.controller }
    PlayScreen { anchors.fill: parent; model: window.model }
}
)";
    static InertWakeLock wakeLock;
    static InertOrientationLock orientationLock;
    PlaySurface surface;
    surface.model = std::make_unique<Model>(
        &client, layout,
        PlayScreenModel::Services{.wakeLock = wakeLock,
                                  .orientationLock = orientationLock,
                                  .autoReconnect = [] { return false; }});
    surface.engine = std::make_unique<QQmlApplicationEngine>();
    surface.engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(surface.engine.get());
    component.setData(windowQml, QUrl());
    QObject *root = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(surface.model.get())},
         {QStringLiteral("controller"), QVariant::fromValue(&controller)}});
    if (!root) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return surface;
    }
    root->setParent(surface.engine.get());
    surface.window = qobject_cast<QQuickWindow *>(root);
    surface.window->resize(1280, 800);
    if (!QTest::qWaitForWindowExposed(surface.window))
        std::fprintf(stderr, "The window was never shown\n");
    return surface;
}

} // namespace qvo::bench
