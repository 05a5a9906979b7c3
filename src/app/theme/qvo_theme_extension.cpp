/*
 * Keeps the theme that QML draws from in m_shown. After construction it changes only in show(),
 * which stores a theme and emits changed(). A new controller's theme is shown at once, while its
 * later changes go through transitionTo(), where the animation's progress from 0.0 to 1.0 drives
 * lerp() between m_from and m_to.
 */
#include "app/theme/qvo_theme_extension.h"

namespace qvo {

QvoThemeExtension::QvoThemeExtension(std::chrono::milliseconds transition, QObject *parent)
    : QObject(parent), m_shown(buildQvoTheme(QvoThemeTokens{}))
{
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setDuration(int(transition.count()));
    connect(&m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &t) { show(lerp(m_from, m_to, t.toDouble())); });
}

void QvoThemeExtension::setController(QvoThemeController *controller)
{
    if (controller == m_controller)
        return;
    // Without this, the former controller's changes would still start transitions, towards the new
    // controller's theme.
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller) {
        // A blend still running would overwrite the new controller's theme at its next step.
        m_transition.stop();
        show(controller->themeData());
        m_controllerConnection = connect(controller, &QvoThemeController::changed, this,
                                         [this] { transitionTo(m_controller->themeData()); });
    }
    Q_EMIT controllerChanged();
}

void QvoThemeExtension::show(const QvoThemeData &theme)
{
    m_shown = theme;
    Q_EMIT changed();
}

void QvoThemeExtension::transitionTo(const QvoThemeData &theme)
{
    m_transition.stop();
    // Starting from what is on screen, perhaps a half-finished blend, avoids a jump when changes
    // follow each other quickly.
    m_from = m_shown;
    m_to = theme;
    if (m_transition.duration() == 0)
        show(theme);
    else
        m_transition.start();
}

QString QvoThemeExtension::skinLabel(QvoPlaySkinId id)
{
    switch (id) {
    case QvoPlaySkinId::classic: return tr("Classic");
    case QvoPlaySkinId::neon: return tr("Neon");
    case QvoPlaySkinId::minimal: return tr("Minimal");
    case QvoPlaySkinId::arcade: return tr("Arcade");
    }
    Q_UNREACHABLE();
}

QString QvoThemeExtension::skinDescription(QvoPlaySkinId id)
{
    switch (id) {
    case QvoPlaySkinId::classic: return tr("Balanced contrast and soft elevation");
    case QvoPlaySkinId::neon: return tr("Vivid accent glow on active controls");
    case QvoPlaySkinId::minimal: return tr("Flat surfaces, subtle borders");
    case QvoPlaySkinId::arcade: return tr("Bold fills and thick outlines");
    }
    Q_UNREACHABLE();
}

} // namespace qvo
