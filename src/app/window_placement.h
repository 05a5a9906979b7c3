#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSettings>
#include <QWindow>

namespace qvo {

// The size of the main window on a first run, in device-independent pixels.
inline constexpr QSize kFirstRunWindowSize{1024, 760};

// A first run: kFirstRunWindowSize, shrunk to fit `available` (a screen's available area) with a
// margin of 5 % on each side, centred on it.
QRect firstRunGeometry(const QRect &available);
// `saved` shrunk to fit `available` and moved inside it, so that a window left on a monitor that
// is gone, or bigger than this screen, opens whole and reachable.
QRect fittedGeometry(const QRect &saved, const QRect &available);

// Remembers where the main window was between runs: its normal (not maximised) geometry and
// whether it was maximised, under "window/geometry" and "window/maximized" of `settings`.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    WindowPlacement(QWindow &window, QSettings &settings, QObject *parent = nullptr);

    // Places the window where it was left (or at the first-run size) and shows it, maximised if
    // it was. Follows its normal geometry from then on.
    void restoreAndShow();
    // Stores the window's last normal geometry and whether it is maximised.
    void save();

private:
    void follow();

    QPointer<QWindow> m_window;
    QSettings &m_settings;
    QRect m_normalGeometry;
};

} // namespace qvo
