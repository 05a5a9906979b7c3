/*
 * Puts the main window back where it was left and stores that place again. restoreAndShow() fits
 * the saved rectangle to a screen and connects follow() before showing the window; follow() then
 * keeps m_normalGeometry current, and save() writes it with the maximised flag.
 */
#include "app/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace qvo {

namespace {

const QString kGeometryKey = QStringLiteral("window/geometry");
const QString kMaximizedKey = QStringLiteral("window/maximized");

QRect availableAround(const QPoint &point)
{
    // A point on no screen falls back to the primary one. With no screen at all the null rectangle
    // leads to an invalid geometry, which restoreAndShow() does not apply.
    QScreen *screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QRect firstRunGeometry(const QRect &available)
{
    const QSize room(available.width() * 9 / 10, available.height() * 9 / 10);
    QRect geometry(QPoint(), kFirstRunWindowSize.boundedTo(room));
    geometry.moveCenter(available.center());
    return geometry;
}

QRect fittedGeometry(const QRect &saved, const QRect &available)
{
    QRect geometry(saved.topLeft(), saved.size().boundedTo(available.size()));
    // The size is bounded first, so the clamp's lower limit cannot pass its upper one. right() is
    // left + width - 1, hence the + 1: on a screen spanning 0 to 1919, a window 800 wide saved at
    // 1500 moves to 1120.
    geometry.moveLeft(std::clamp(geometry.left(), available.left(),
                                 available.right() - geometry.width() + 1));
    geometry.moveTop(std::clamp(geometry.top(), available.top(),
                                available.bottom() - geometry.height() + 1));
    return geometry;
}

WindowPlacement::WindowPlacement(QWindow &window, QSettings &settings, QObject *parent)
    : QObject(parent), m_window(&window), m_settings(settings)
{
}

void WindowPlacement::restoreAndShow()
{
    const QRect saved = m_settings.value(kGeometryKey).toRect();
    const QRect geometry = saved.isValid()
                               ? fittedGeometry(saved, availableAround(saved.center()))
                               : firstRunGeometry(availableAround(m_window->geometry().center()));
    if (geometry.isValid())
        m_window->setGeometry(geometry);
    // Taken before showMaximized(), so a window that stays maximised for the whole run still has a
    // normal geometry to save.
    m_normalGeometry = m_window->geometry();
    for (const auto signal : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                              &QWindow::heightChanged})
        connect(m_window, signal, this, &WindowPlacement::follow);
    if (m_settings.value(kMaximizedKey, false).toBool())
        m_window->showMaximized();
    else
        m_window->show();
}

void WindowPlacement::follow()
{
    // A maximised or full-screen geometry is not where the window goes back to.
    if (m_window && m_window->windowStates() == Qt::WindowNoState)
        m_normalGeometry = m_window->geometry();
}

void WindowPlacement::save()
{
    if (!m_window)
        return;
    follow();
    m_settings.setValue(kGeometryKey, m_normalGeometry);
    m_settings.setValue(kMaximizedKey, bool(m_window->windowStates() & Qt::WindowMaximized));
    m_settings.sync();
}

} // namespace qvo
