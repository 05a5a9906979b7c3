/*
 * Connects one layout element to the screen: touch, mouse and tilt input goes to the interpreter
 * made for the element, and the events it returns go through deliver() to the sink. The
 * interpreter holds the input state; a change of its revision is what makes deliver() ask for a
 * repaint. A new model, index or element setting leads to rebuild(), which releases what is held
 * before it replaces the interpreter. Presses are first checked by touchAt(), which compares the
 * drawings of all sibling controls, while moves and releases skip that check.
 */
#include "app/controls/control_item.h"

#include "controller/controls/control_behaviours.h"

#include <QDateTime>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <utility>

namespace qvo {

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

ControlItem::ControlItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
}

ControlItem::~ControlItem()
{
    // Releases must go out while the sink pointer and the interpreter are still in place.
    releaseAll();
    if (m_sink)
        m_sink->detach(this);
}

void ControlItem::setModel(LayoutElementsModel *model)
{
    if (model == m_model)
        return;
    disconnect(m_modelConnection);
    disconnect(m_rowConnection);
    m_model = model;
    if (m_model) {
        m_modelConnection = connect(m_model, &LayoutElementsModel::layoutChanged, this,
                                    &ControlItem::rebuild);
        // An editor changed one element's settings: only that control is made afresh. A change
        // of its box alone needs nothing here, since the item's new size repaints it.
        m_rowConnection = connect(
            m_model, &LayoutElementsModel::dataChanged, this,
            [this](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                // Qt uses an empty role list for "anything may have changed". A change of rows 2
                // to 4 rebuilds the control at index 3 but not the one at index 5.
                if (roles.isEmpty() && first.row() <= m_index && m_index <= last.row())
                    rebuild();
            });
    }
    rebuild();
    Q_EMIT elementChanged();
}

void ControlItem::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    rebuild();
    Q_EMIT elementChanged();
}

void ControlItem::setSink(ControlInputSink *sink)
{
    if (sink == m_sink)
        return;
    // Comes before the swap, so the sink that received the presses also receives their releases.
    releaseAll();
    if (m_sink)
        m_sink->detach(this);
    m_sink = sink;
    if (m_sink)
        m_sink->attach(this);
    // The new sink has not yet heard that this control needs tilt readings.
    announceTilt();
    Q_EMIT sinkChanged();
}

void ControlItem::setTheme(QvoThemeExtension *theme)
{
    if (theme == m_theme)
        return;
    disconnect(m_themeConnection);
    m_theme = theme;
    if (m_theme)
        m_themeConnection =
            connect(m_theme, &QvoThemeExtension::changed, this, &ControlItem::refreshLook);
    refreshLook();
    Q_EMIT themeChanged();
}

void ControlItem::setTiltAvailable(bool available)
{
    if (available == m_tiltAvailable)
        return;
    m_tiltAvailable = available;
    // Whatever is held is released before the interpreter learns of the new tilt state.
    releaseAll();
    if (m_interpreter)
        m_interpreter->setTiltAvailable(available);
    refreshLook();
    announceTilt();
    Q_EMIT themeChanged();
}

const ControlElement *ControlItem::element() const
{
    // Model and index arrive separately from QML, so an index may be out of range for a while;
    // index 5 in a model of three gives null. The pointer leads into the model, so callers fetch
    // it afresh and do not keep it.
    if (!m_model || m_index < 0 || m_index >= m_model->count())
        return nullptr;
    return &m_model->element(m_index);
}

void ControlItem::rebuild()
{
    // The old interpreter knows what is held, so it must release before it is replaced; otherwise
    // the host would keep those inputs pressed.
    releaseAll();
    const ControlElement *e = element();
    m_interpreter = e ? makeInterpreter(*e, m_model->category()) : nullptr;
    if (m_interpreter)
        m_interpreter->setTiltAvailable(m_tiltAvailable);
    // The stored revision belonged to the previous interpreter. refreshLook() asks for a repaint
    // in any case.
    m_paintedRevision = 0;
    refreshLook();
    announceTilt();
}

void ControlItem::announceTilt()
{
    if (m_sink && m_interpreter && m_interpreter->followsTilt())
        m_sink->controlFollowsTilt();
}

void ControlItem::tilt(double value)
{
    if (m_interpreter)
        deliver(m_interpreter->tilt(value, now()));
}

void ControlItem::refreshLook()
{
    const QvoThemeTokens tokens = m_theme ? m_theme->tokens() : QvoThemeTokens();
    const QvoPlaySkin skin = m_theme ? m_theme->playSkin() : QvoPlaySkin::forId({});
    // Without an element the old look stays, which does no harm because paint() then draws
    // nothing.
    if (const ControlElement *e = element())
        m_look = {.style = ControlStyle::of(*e, tokens, skin),
                  .tokens = tokens,
                  .skin = skin,
                  .category = m_model->category(),
                  .tiltAvailable = m_tiltAvailable};
    update();
}

void ControlItem::deliver(const QList<InputEvent> &events)
{
    // Each call changes at most this control's state, so only this item repaints.
    if (m_interpreter && m_interpreter->revision() != m_paintedRevision) {
        m_paintedRevision = m_interpreter->revision();
        update();
    }
    if (!events.isEmpty() && m_sink)
        m_sink->deliver(events);
}

void ControlItem::releaseAll()
{
    // Emptied before the events go out, so touchCount() already reads 0 when the sink handles
    // them.
    m_touchPoints.clear();
    if (m_interpreter)
        deliver(m_interpreter->releaseAll(now()));
}

void ControlItem::restate()
{
    if (m_interpreter)
        deliver(m_interpreter->restate(now()));
}

void ControlItem::liftTouches()
{
    // The system took the touches back (a gesture of its own, a dialog): each counts as lifted
    // where it was, so a tap still clicks and nothing stays held.
    const qint64 ts = now();
    // The exchange empties the list first, so a nested call made during delivery finds nothing to
    // lift twice. The interpreter is checked on each turn because handling a delivery may replace
    // it.
    for (const int id : std::exchange(m_touchPoints, {}))
        if (m_interpreter)
            deliver(m_interpreter->release(id, ts));
}

QList<DrawnShape> ControlItem::drawnNow() const
{
    const ControlElement *e = element();
    // A disabled, hidden or tilt-driven control reports no shapes, so touches pass to its
    // neighbours.
    if (!e || !m_interpreter || !isEnabled() || !isVisible() || m_interpreter->followsTilt())
        return {};
    return drawnShapes(*e, m_model->category(), QRectF(position(), size()));
}

std::optional<QPointF> ControlItem::touchAt(QPointF point) const
{
    const QQuickItem *canvas = parentItem();
    if (!canvas || !m_interpreter)
        return std::nullopt;
    QList<const ControlItem *> controls;
    for (const QQuickItem *child : canvas->childItems())
        if (const auto *control = qobject_cast<const ControlItem *>(child))
            controls << control;
    // Sorts from bottom to top. The sort must be stable: siblings with equal z keep their child
    // order, which is also the order Qt Quick paints them in.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const ControlItem *a, const ControlItem *b) { return a->z() < b->z(); });
    QList<QList<DrawnShape>> drawn;
    // Controls without shapes still add an empty entry, so that hit->index fits both lists.
    for (const ControlItem *control : controls)
        drawn << control->drawnNow();
    // The test runs in canvas coordinates. For an item at (100, 50), a press at (10, 5) is tested
    // at (110, 55); a hit moved to (112, 55) comes back as (12, 5).
    const std::optional<TouchHit> hit =
        touchTargetAt(drawn, point + position(), canvas->size());
    if (!hit || controls.at(hit->index) != this)
        return std::nullopt;
    return hit->point - position();
}

bool ControlItem::contains(const QPointF &point) const
{
    return touchAt(point).has_value();
}

void ControlItem::paint(QPainter *painter)
{
    const ControlElement *e = element();
    if (!e || !m_interpreter)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    controlKind(e->type()).paint(*painter, size(), *m_interpreter, *e, m_look);
}

void ControlItem::touchEvent(QTouchEvent *event)
{
    if (!m_interpreter) {
        event->ignore();
        return;
    }
    if (event->type() == QEvent::TouchCancel) {
        liftTouches();
        event->accept();
        return;
    }
    const qint64 ts = now();
    bool taken = false;
    for (const QEventPoint &point : event->points()) {
        // points() gives const access, but accepting or declining a single point needs a mutable
        // one.
        auto &mutablePoint = const_cast<QEventPoint &>(point);
        switch (point.state()) {
        case QEventPoint::Pressed: {
            const std::optional<QPointF> at = touchAt(point.position());
            if (!at) {
                // Declines this finger alone, so Qt can offer it to another item while the other
                // fingers stay here.
                mutablePoint.setAccepted(false);
                break;
            }
            m_touchPoints.append(point.id());
            deliver(m_interpreter->press(point.id(), *at, size(), ts));
            // The grab keeps updates coming to this item after the finger slides off it.
            event->setExclusiveGrabber(point, this);
            mutablePoint.setAccepted(true);
            taken = true;
            break;
        }
        case QEventPoint::Updated:
            // Takes the raw position without touchAt(), since a finger that slides over a
            // neighbour still belongs here.
            deliver(m_interpreter->move(point.id(), point.position(), size(), ts));
            taken = true;
            break;
        case QEventPoint::Released:
            m_touchPoints.removeAll(point.id());
            deliver(m_interpreter->release(point.id(), ts));
            taken = true;
            break;
        default:
            break;
        }
    }
    event->setAccepted(taken);
}

void ControlItem::touchUngrabEvent()
{
    // A finger that lifted normally has already left the list and is not released again here.
    liftTouches();
}

void ControlItem::mousePressEvent(QMouseEvent *event)
{
    const std::optional<QPointF> at = m_interpreter ? touchAt(event->position()) : std::nullopt;
    if (!at) {
        event->ignore();
        return;
    }
    // The mouse id is not added to m_touchPoints, so touchCount() leaves it out and liftTouches()
    // does not release it.
    deliver(m_interpreter->press(kMousePointId, *at, size(), now()));
    event->accept();
}

void ControlItem::mouseMoveEvent(QMouseEvent *event)
{
    if (m_interpreter)
        deliver(m_interpreter->move(kMousePointId, event->position(), size(), now()));
    event->accept();
}

void ControlItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_interpreter)
        deliver(m_interpreter->release(kMousePointId, now()));
    event->accept();
}

void ControlItem::mouseUngrabEvent()
{
    // Losing the grab counts as letting go of the button, so a press does not stay held when
    // another item takes the mouse.
    if (m_interpreter)
        deliver(m_interpreter->release(kMousePointId, now()));
}

void ControlItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        // Drops the link to the former window, whose focus changes no longer concern this item. A
        // null window means the item is leaving the scene, and it releases at once.
        disconnect(m_windowConnection);
        if (QQuickWindow *window = value.window)
            m_windowConnection = connect(window, &QWindow::activeChanged, this, [this, window] {
                if (!window->isActive())
                    releaseAll();
            });
        else
            releaseAll();
    }
    QQuickPaintedItem::itemChange(change, value);
}

} // namespace qvo
