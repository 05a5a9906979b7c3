/*
 * Paints the ground behind a whole layout as a QML item and, on top of it, the body that suits the
 * layout's category. Setting the category or theme schedules a repaint before signalling; paint
 * then asks shell for the body and hands the theme's tokens to the matching painter. A theme is
 * followed while it is set, so its own changes repaint too.
 */
#include "app/controls/play_background.h"

#include "app/controls/painters/surface_painters.h"

namespace qvo {

namespace {

// Near black behind every layout, so the controls stand out whatever the app's brightness.
constexpr QRgb kPlayBackground = 0xFF080A0C;

} // namespace

PlayBackground::PlayBackground(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PlayBackground::setCategory(const QString &category)
{
    if (category == m_category)
        return;
    m_category = category;
    update();
    Q_EMIT categoryChanged();
}

void PlayBackground::setTheme(QvoThemeExtension *theme)
{
    if (theme == m_theme)
        return;
    // Drop the old theme's connection first, or its later changes would still repaint this item.
    disconnect(m_themeConnection);
    m_theme = theme;
    if (m_theme)
        m_themeConnection = connect(m_theme, &QvoThemeExtension::changed, this,
                                    [this] { update(); });
    update();
    Q_EMIT themeChanged();
}

QString PlayBackground::shell() const
{
    // Matching ignores case and accepts a part of the text: "Media Remote" gives "media". The
    // controller test comes first and wins when both match.
    const QString lower = m_category.toLower();
    if (lower.contains(u"game controller"))
        return QStringLiteral("controller");
    if (lower.contains(u"media"))
        return QStringLiteral("media");
    return {};
}

void PlayBackground::paint(QPainter *painter)
{
    // Without a theme, or once it is destroyed and the QPointer is null, default tokens are used.
    const QvoThemeTokens tokens = m_theme ? m_theme->tokens() : QvoThemeTokens();
    painter->fillRect(boundingRect(), QColor::fromRgba(kPlayBackground));
    painter->setRenderHint(QPainter::Antialiasing);
    const QString kind = shell();
    if (kind == u"controller")
        ControllerShellPainter{tokens}.paint(*painter, size());
    else if (kind == u"media")
        MediaRemoteShellPainter{tokens}.paint(*painter, size());
}

} // namespace qvo
