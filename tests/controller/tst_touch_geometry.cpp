#include "controller/controls/touch_geometry.h"
#include "support/shared_vectors.h"

#include <QTest>

#include <cmath>

using namespace qvo;

namespace {

// The cases live in tests/vectors/geometry/, which the controller web page's tests replay against
// its own geometry, so the app and the page agree on what each control takes and where the
// chrome goes.
Json vectors(const char *name)
{
    return test::sharedVectors(QStringLiteral("geometry/%1.json").arg(QLatin1String(name)));
}

QString text(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

QSizeF sizeOf(const Json &pair)
{
    return QSizeF(pair.at(0).get<double>(), pair.at(1).get<double>());
}

QRectF rectOf(const Json &quad)
{
    return QRectF(quad.at(0).get<double>(), quad.at(1).get<double>(), quad.at(2).get<double>(),
                  quad.at(3).get<double>());
}

bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

bool near(const QRectF &a, const QRectF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y()) && near(a.width(), b.width()) &&
           near(a.height(), b.height());
}

QString describe(const QRectF &r)
{
    return QStringLiteral("[%1, %2, %3, %4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The element's box on a surface of `surface`, as the canvas lays it out.
QRectF boxOf(const ControlElement &e, QSizeF surface)
{
    return QRectF(e.x() * surface.width(), e.y() * surface.height(), e.w() * surface.width(),
                  e.h() * surface.height());
}

} // namespace

class TestTouchGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marginIsShared();
    void drawnShapes();
    void touches();
    void chrome();
};

void TestTouchGeometry::marginIsShared()
{
    QCOMPARE(vectors("touch").at("margin").get<double>(), kTouchMargin);
    QCOMPARE(vectors("chrome").at("margin").get<double>(), kTouchMargin);
    QCOMPARE(vectors("chrome").at("inset").get<double>(), kChromeInset);
    QCOMPARE(vectors("chrome").at("gap").get<double>(), kChromeGap);
}

void TestTouchGeometry::drawnShapes()
{
    const Json doc = vectors("touch");
    for (const Json &c : doc.at("shapes")) {
        const QString name = text(c.at("name"));
        const ControlElement e = ControlElement::fromJson(c.at("element"));
        const QList<DrawnShape> got =
            qvo::drawnShapes(e, text(c.at("category")), boxOf(e, sizeOf(c.at("surface"))));
        QStringList gotText;
        for (const DrawnShape &s : got)
            gotText << (s.round ? QStringLiteral("round ") : QStringLiteral("box ")) + describe(s.bounds);
        const Json &want = c.at("shapes");
        bool same = got.size() == qsizetype(want.size());
        for (qsizetype i = 0; same && i < got.size(); ++i) {
            const Json &w = want.at(size_t(i));
            const bool round = w.contains("round");
            same = got[i].round == round && near(got[i].bounds, rectOf(w.at(round ? "round" : "box")));
        }
        QVERIFY2(same, qPrintable(name + QStringLiteral(": got ") + gotText.join(QStringLiteral(", "))));
    }
}

void TestTouchGeometry::touches()
{
    const Json doc = vectors("touch");
    for (const Json &c : doc.at("touches")) {
        const QSizeF surface = sizeOf(c.at("surface"));
        const QString category = text(c.at("category"));
        QList<QList<DrawnShape>> controls;
        QStringList ids;
        for (const Json &json : c.at("elements")) {
            const ControlElement e = ControlElement::fromJson(json);
            ids << e.id();
            const bool passes = json.value("passesTouches", false);
            controls << (passes ? QList<DrawnShape>()
                                : qvo::drawnShapes(e, category, boxOf(e, surface)));
        }
        for (const Json &tap : c.at("taps")) {
            const QString name = text(c.at("name")) + QStringLiteral(": ") + text(tap.at("note"));
            const QPointF at(tap.at("at").at(0).get<double>(), tap.at("at").at(1).get<double>());
            const std::optional<TouchHit> hit = touchTargetAt(controls, at, surface);
            if (tap.at("hit").is_null()) {
                QVERIFY2(!hit, qPrintable(name + QStringLiteral(": went to ") + ids.value(hit ? hit->index : 0)));
                continue;
            }
            QVERIFY2(hit, qPrintable(name + QStringLiteral(": reached nothing")));
            QCOMPARE(ids.at(hit->index), text(tap.at("hit")));
            const QPointF want(tap.at("point").at(0).get<double>(),
                               tap.at("point").at(1).get<double>());
            QVERIFY2(near(hit->point.x(), want.x()) && near(hit->point.y(), want.y()),
                     qPrintable(name + QStringLiteral(": handed (%1, %2)")
                                           .arg(hit->point.x())
                                           .arg(hit->point.y())));
        }
    }
}

void TestTouchGeometry::chrome()
{
    const Json doc = vectors("chrome");
    for (const Json &c : doc.at("cases")) {
        const QString name = text(c.at("name"));
        QList<QRectF> boxes;
        for (const Json &box : c.at("boxes"))
            boxes << rectOf(box);
        QList<ChromePiece> pieces;
        for (const Json &piece : c.at("pieces"))
            pieces << ChromePiece{sizeOf(piece.at("size")),
                                  piece.contains("dot") ? std::optional(sizeOf(piece.at("dot")))
                                                        : std::nullopt};
        const QList<std::optional<ChromePlace>> got =
            placeChrome(boxes, sizeOf(c.at("surface")), pieces);
        const Json &want = c.at("want");
        QCOMPARE(got.size(), qsizetype(want.size()));
        for (qsizetype i = 0; i < got.size(); ++i) {
            const Json &w = want.at(size_t(i));
            QVERIFY2(got[i].has_value() == !w.is_null(), qPrintable(name));
            if (!got[i])
                continue;
            QVERIFY2(near(got[i]->rect, rectOf(w.at("rect"))),
                     qPrintable(name + QStringLiteral(": placed at ") + describe(got[i]->rect)));
            QCOMPARE(got[i]->dot, w.at("dot").get<bool>());
            QCOMPARE(got[i]->touchable, w.at("touchable").get<bool>());
        }
    }
}

QTEST_GUILESS_MAIN(TestTouchGeometry)
#include "tst_touch_geometry.moc"
