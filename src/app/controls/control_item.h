#pragma once

#include "app/controls/control_input_sink.h"
#include "app/controls/control_kinds.h"
#include "app/controls/layout_elements_model.h"
#include "app/theme/qvo_theme_extension.h"
#include "controller/controls/touch_geometry.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qvo {

// One control of a layout on screen: row `index` of `model`, drawn by its kind's painter and
// driven by its kind's interpreter. A point going down belongs to the control the shared touch
// geometry gives it among the controls of the same canvas (its siblings): the topmost one drawing
// under it, else the nearest drawing within the touch margin, which is handed the nearest point
// of what it draws. Touch points belong to the control they went down on until they lift,
// wherever they move; a mouse drives one control at a time. The item repaints only
// when what it draws changed, and hands every event to `sink`. It lets go of everything when a
// touch is cancelled, the window loses focus, or it leaves the screen.
class ControlItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qvo::LayoutElementsModel *model READ model WRITE setModel NOTIFY elementChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY elementChanged)
    Q_PROPERTY(qvo::ControlInputSink *sink READ sink WRITE setSink NOTIFY sinkChanged)
    Q_PROPERTY(qvo::QvoThemeExtension *theme READ theme WRITE setTheme NOTIFY themeChanged)
    // Whether the device can report tilt; tilt-mode wheels show a hint when it cannot.
    Q_PROPERTY(bool tiltAvailable READ tiltAvailable WRITE setTiltAvailable NOTIFY themeChanged)

public:
    explicit ControlItem(QQuickItem *parent = nullptr);
    ~ControlItem() override;

    LayoutElementsModel *model() const { return m_model; }
    void setModel(LayoutElementsModel *model);
    int index() const { return m_index; }
    void setIndex(int index);
    ControlInputSink *sink() const { return m_sink; }
    void setSink(ControlInputSink *sink);
    QvoThemeExtension *theme() const { return m_theme; }
    void setTheme(QvoThemeExtension *theme);
    bool tiltAvailable() const { return m_tiltAvailable; }
    void setTiltAvailable(bool available);

    // Lets go of every point: whatever the control holds goes up through the sink.
    void releaseAll();
    // Sends what the control holds now (its fingers stay where they are).
    void restate();
    // Lifts every touch point this control holds, as if each finger had lifted where it was.
    void liftTouches();
    // One sample of the device's tilt (−1…1), for controls that follow it.
    void tilt(double value);
    // What drives the control; null before its element is known.
    const ControlInterpreter *interpreter() const { return m_interpreter.get(); }
    // How many touch points the control holds now.
    qsizetype touchCount() const { return m_touchPoints.size(); }

    void paint(QPainter *painter) override;
    // Whether a point going down at `point` (item coordinates) would be this control's.
    bool contains(const QPointF &point) const override;

Q_SIGNALS:
    void elementChanged();
    void sinkChanged();
    void themeChanged();

protected:
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    const ControlElement *element() const;
    // What the control draws now in its canvas's coordinates; nothing while it takes no touches.
    QList<DrawnShape> drawnNow() const;
    // Where a point going down at `point` (item coordinates) reaches this control, in item
    // coordinates; none when it belongs to another control or to none.
    std::optional<QPointF> touchAt(QPointF point) const;
    void rebuild();
    void refreshLook();
    void deliver(const QList<InputEvent> &events);
    void announceTilt();

    QPointer<LayoutElementsModel> m_model;
    int m_index = -1;
    QPointer<ControlInputSink> m_sink;
    QPointer<QvoThemeExtension> m_theme;
    bool m_tiltAvailable = true;
    std::unique_ptr<ControlInterpreter> m_interpreter;
    // The touch points this control took and that have not lifted yet.
    QList<int> m_touchPoints;
    ControlLook m_look;
    quint64 m_paintedRevision = 0;
    QMetaObject::Connection m_modelConnection;
    QMetaObject::Connection m_rowConnection;
    QMetaObject::Connection m_themeConnection;
    QMetaObject::Connection m_windowConnection;
};

} // namespace qvo
