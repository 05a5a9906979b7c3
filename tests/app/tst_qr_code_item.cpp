#include "app/host/qr_code_item.h"
#include "host/qr_code.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace qvo;

class TestQrCodeItem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsModulesDarkOnWhite();
};

// Paints the item into an image and reads back the module grid where the painting puts it.
void TestQrCodeItem::drawsModulesDarkOnWhite()
{
    const QString text = QStringLiteral("qvo://pair?v=1&ip=192.168.1.20&port=47632&pin=123456");
    const auto code = QrCode::encode(text);
    QVERIFY(code);

    QrCodeItem item;
    item.setSize(QSizeF(240, 240));
    item.setText(text);
    QImage image(240, 240, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        item.paint(&painter);
    }

    const int modules = code->size() + 2 * QrCodeItem::kQuietZone;
    const int module = 240 / modules;
    const int origin = (240 - module * code->size()) / 2;
    QVERIFY(origin >= QrCodeItem::kQuietZone * module);
    const auto pixel = [&](int x, int y) {
        return image.pixelColor(origin + x * module + module / 2, origin + y * module + module / 2);
    };
    // The finder pattern's corner and every other module as the code says.
    QCOMPARE(pixel(0, 0), QColor(Qt::black));
    for (int y = 0; y < code->size(); ++y) {
        for (int x = 0; x < code->size(); ++x)
            QCOMPARE(pixel(x, y), code->isDark(x, y) ? QColor(Qt::black) : QColor(Qt::white));
    }
    // The quiet zone is white; the card's rounded corner leaves the very corner clear.
    QCOMPARE(image.pixelColor(origin - module / 2, origin - module / 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(120, origin - module / 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

QTEST_MAIN(TestQrCodeItem)
#include "tst_qr_code_item.moc"
