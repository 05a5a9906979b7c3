#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qvo {

// The app's type scale, as the QML singleton QvoType: every text on every screen takes one of
// these fonts (size in pixels and weight), so sizes are chosen once, here.
class QvoTypeScale : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QvoType)
    QML_SINGLETON

    // The PIN digits: 40 bold.
    Q_PROPERTY(QFont displayLarge READ displayLarge CONSTANT)
    // The app's name on the home screen: 32 bold.
    Q_PROPERTY(QFont displayMedium READ displayMedium CONSTANT)
    // A host's name: 26 bold.
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    // Page and sheet headings: 22 semi-bold.
    Q_PROPERTY(QFont titleLarge READ titleLarge CONSTANT)
    // App bar titles and section headings: 18 semi-bold.
    Q_PROPERTY(QFont titleMedium READ titleMedium CONSTANT)
    // Titles of tiles, cards and list rows: 16 semi-bold.
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    // Intro text and row titles: 16.
    Q_PROPERTY(QFont bodyLarge READ bodyLarge CONSTANT)
    // Running text and hints: 14.
    Q_PROPERTY(QFont bodyMedium READ bodyMedium CONSTANT)
    // Subtitles and details: 13.
    Q_PROPERTY(QFont bodySmall READ bodySmall CONSTANT)
    // Buttons and small headings: 14 medium.
    Q_PROPERTY(QFont labelLarge READ labelLarge CONSTANT)
    // Chips: 12 semi-bold.
    Q_PROPERTY(QFont labelMedium READ labelMedium CONSTANT)
    // Small notes laid over a canvas: 11.
    Q_PROPERTY(QFont labelSmall READ labelSmall CONSTANT)
    // Addresses and ports to be typed elsewhere: 15 monospace.
    Q_PROPERTY(QFont code READ code CONSTANT)

public:
    using QObject::QObject;

    static QFont displayLarge() { return font(40, QFont::Bold); }
    static QFont displayMedium() { return font(32, QFont::Bold); }
    static QFont headline() { return font(26, QFont::Bold); }
    static QFont titleLarge() { return font(22, QFont::DemiBold); }
    static QFont titleMedium() { return font(18, QFont::DemiBold); }
    static QFont titleSmall() { return font(16, QFont::DemiBold); }
    static QFont bodyLarge() { return font(16, QFont::Normal); }
    static QFont bodyMedium() { return font(14, QFont::Normal); }
    static QFont bodySmall() { return font(13, QFont::Normal); }
    static QFont labelLarge() { return font(14, QFont::Medium); }
    static QFont labelMedium() { return font(12, QFont::DemiBold); }
    static QFont labelSmall() { return font(11, QFont::Normal); }
    static QFont code();

private:
    static QFont font(int pixelSize, QFont::Weight weight);
};

} // namespace qvo
