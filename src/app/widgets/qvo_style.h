#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// The shared UI rules that screens bind to, as the QML singleton QvoStyle.
class QvoStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE QString categoryIcon(const QString &category) const;
    Q_INVOKABLE QColor categoryAccentColor(const QString &category, const QColor &fallback) const;
    // `color` may be undefined (an invalid colour) for the ok/failed colours.
    Q_INVOKABLE QColor statusChipColor(bool ok, const QColor &color) const;
    // The colour with its opacity replaced by `alpha` (0–1).
    Q_INVOKABLE QColor withAlpha(const QColor &color, double alpha) const;
};

} // namespace qvo
