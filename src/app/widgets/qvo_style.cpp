/*
 * Passes each call from QML on to the free function of the same name. The qvo:: prefix is needed:
 * a bare name would find the member itself and recurse.
 */
#include "app/widgets/qvo_style.h"

#include "app/widgets/category_style.h"
#include "models/theme_tokens.h"

namespace qvo {

QString QvoStyle::categoryIcon(const QString &category) const
{
    return qvo::categoryIcon(category);
}

QColor QvoStyle::categoryAccentColor(const QString &category, const QColor &fallback) const
{
    return qvo::categoryAccentColor(category, fallback);
}

QColor QvoStyle::statusChipColor(bool ok, const QColor &color) const
{
    return qvo::statusChipColor(ok, color);
}

QColor QvoStyle::withAlpha(const QColor &color, double alpha) const
{
    return qvo::withAlpha(color, alpha);
}

} // namespace qvo
