/*
 * Tests reading barcodes in two stages. readBarcodes is checked on synthetic frames alone, then
 * QrScanner is run with a fake camera and a decode function that records its calls. Frames shown
 * by the camera wait until the event loop runs, a newer one replaces the one waiting, and codes
 * found are announced through the detected signal. Stopping drops the waiting frame.
 */
#include "controller/qr_scanner.h"
#include "protocol/pairing_payload.h"
#include "support/fake_camera.h"
#include "support/synthetic_frames.h"

#include <QSignalSpy>
#include <QTest>

using namespace qvo;
using qvo::test::FakeCamera;
using qvo::test::SyntheticFrame;

namespace {

// The payload is encoded by the same class the program uses, so the tests need no hand-written QR
// text.
const QString kPairing =
    PairingPayload(QStringLiteral("192.168.1.20"), 47632, QStringLiteral("042519"),
                   QStringLiteral("Studio Mac"))
        .toQrString();

LumaFrame blank()
{
    return SyntheticFrame(1280, 720).frame();
}

LumaFrame pairingCode()
{
    return SyntheticFrame(1280, 720).qr(kPairing, 500, 220, 6).frame();
}

} // namespace

class TestQrScanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsCodesOfAFrame_data();
    void readsCodesOfAFrame();
    void decodesOnlyTheNewestOfTheFramesWaiting();
    void aStoppedScannerReportsNothing();
};

void TestQrScanner::readsCodesOfAFrame_data()
{
    QTest::addColumn<LumaFrame>("frame");
    QTest::addColumn<QList<ScannedCode>>("codes");

    const ScannedCode pairing{.format = "QRCode", .text = kPairing};
    QTest::newRow("pairing QR") << pairingCode() << QList<ScannedCode>{pairing};
    QTest::newRow("pairing QR next to a product barcode")
        << SyntheticFrame(1280, 720)
               .qr(kPairing, 100, 200, 6)
               .ean13("4006381333931", 760, 300, 380, 160)
               .frame()
        << QList<ScannedCode>{pairing, {.format = "EAN-13", .text = "4006381333931"}};
    // Any readable code is reported; telling pairing codes from others is not the reader's task.
    QTest::newRow("QR that is not a pairing code")
        << SyntheticFrame(1280, 720).qr("https://example.org/menu", 520, 240, 8).frame()
        << QList<ScannedCode>{{.format = "QRCode", .text = "https://example.org/menu"}};
    // Two finds of one 1D code used to abort inside the barcode library.
    QTest::newRow("two identical product barcodes")
        << SyntheticFrame(1280, 720)
               .ean13("4006381333931", 100, 100, 380, 300)
               .ean13("4006381333931", 700, 100, 380, 300)
               .frame()
        << QList<ScannedCode>{{.format = "EAN-13", .text = "4006381333931"}};
    QTest::newRow("blank") << blank() << QList<ScannedCode>{};
    LumaFrame cut = pairingCode();
    // Width and height still describe the full picture, one byte more than the buffer now holds.
    // The reader must answer with no codes and not read past the end.
    cut.pixels.chop(1);
    QTest::newRow("fewer bytes than the frame claims") << cut << QList<ScannedCode>{};
    QTest::newRow("empty") << LumaFrame{} << QList<ScannedCode>{};
}

void TestQrScanner::readsCodesOfAFrame()
{
    QFETCH(LumaFrame, frame);
    QFETCH(QList<ScannedCode>, codes);
    // The reader's order between codes is its own; what matters is which codes are there.
    QList<ScannedCode> found = readBarcodes(frame);
    const auto byFormat = [](const ScannedCode &a, const ScannedCode &b) {
        // Descending order puts "QRCode" before "EAN-13". Both lists are sorted the same way, so
        // only their content is compared.
        return a.format > b.format;
    };
    std::sort(found.begin(), found.end(), byFormat);
    std::sort(codes.begin(), codes.end(), byFormat);
    QCOMPARE(found, codes);
}

void TestQrScanner::decodesOnlyTheNewestOfTheFramesWaiting()
{
    FakeCamera camera;
    QList<int> decodedWidths;
    // The injected function still does the real decoding and notes each frame's width, which tells
    // the three frames apart: 640, 800 and 1280.
    QrScanner scanner(camera, [&](const LumaFrame &frame) {
        decodedWidths << frame.width;
        return readBarcodes(frame);
    });
    QSignalSpy detected(&scanner, &QrScanner::detected);
    scanner.start();

    // Three frames reach the scanner before it gets to decode: only the last is read.
    camera.show(SyntheticFrame(640, 480).frame());
    camera.show(SyntheticFrame(800, 600).frame());
    camera.show(pairingCode());
    // Decoding happens only once events are processed, which QTRY_COMPARE does while it waits.
    QTRY_COMPARE(detected.size(), 1);
    QCOMPARE(decodedWidths, QList<int>{1280});
    QCOMPARE(detected.at(0).at(0).value<QList<ScannedCode>>().at(0).text, kPairing);

    // A blank frame is read but reports nothing; the pairing frame after it does again.
    camera.show(blank());
    camera.show(pairingCode());
    // The code is the same as before and is announced again: the scanner does not hold back
    // repeats.
    QTRY_COMPARE(detected.size(), 2);
    // Two decodes in all: one for the first three frames and one for the pair shown since, where
    // the later frame took the earlier one's place.
    QCOMPARE(decodedWidths.size(), 2);
}

void TestQrScanner::aStoppedScannerReportsNothing()
{
    FakeCamera camera;
    int decodes = 0;
    QrScanner scanner(camera, [&](const LumaFrame &frame) {
        ++decodes;
        return readBarcodes(frame);
    });
    QSignalSpy detected(&scanner, &QrScanner::detected);
    scanner.start();
    camera.show(pairingCode());
    scanner.stop();
    // No event has been processed since the start, so the pairing frame was still waiting when
    // stop() came.
    QCOMPARE(camera.calls, (QStringList{"start", "stop"}));

    // The frame that was waiting went with the stop; a restarted scanner reads new ones.
    scanner.start();
    camera.show(blank());
    // Waiting for the decode first gives the check below its meaning: the scanner did run again,
    // and it read the blank frame, not the old one.
    QTRY_COMPARE(decodes, 1);
    QVERIFY(detected.isEmpty());
}

QTEST_GUILESS_MAIN(TestQrScanner)
#include "tst_qr_scanner.moc"
