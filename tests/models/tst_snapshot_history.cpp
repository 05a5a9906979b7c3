#include "models/snapshot_history.h"

#include <QTest>

using namespace qvo;

// A history of three at most, driven by a script of steps; after each script, what is current,
// what could be undone and redone, and what each step handed back.
class TestSnapshotHistory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
};

void TestSnapshotHistory::steps_data()
{
    // Steps: a letter takes that snapshot, "<" undoes, ">" redoes.
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("handedBack"); // per undo or redo, the snapshot or "-"
    QTest::addColumn<QStringList>("past");
    QTest::addColumn<QStringList>("undone");

    QTest::newRow("nothing to undo at the start")
        << QStringList{"a", "<", ">"} << QStringList{"-", "-"} << QStringList{"a"} << QStringList{};
    QTest::newRow("undo then redo")
        << QStringList{"a", "b", "c", "<", "<", ">"} << QStringList{"b", "a", "b"}
        << QStringList{"a", "b"} << QStringList{"c"};
    QTest::newRow("a new snapshot ends the redo")
        << QStringList{"a", "b", "<", "x", ">"} << QStringList{"a", "-"} << QStringList{"a", "x"}
        << QStringList{};
    QTest::newRow("the oldest go first past the limit")
        << QStringList{"a", "b", "c", "d", "<", "<", "<"} << QStringList{"c", "b", "-"}
        << QStringList{"b"} << QStringList{"d", "c"};
}

void TestSnapshotHistory::steps()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, handedBack);
    QFETCH(QStringList, past);
    QFETCH(QStringList, undone);

    SnapshotHistory history(3);
    QStringList got;
    for (const QString &step : script) {
        if (step == u"<" || step == u">") {
            const std::optional<QString> back = step == u"<" ? history.undo() : history.redo();
            got << back.value_or(QStringLiteral("-"));
        } else {
            history.take(step);
        }
    }
    QCOMPARE(got, handedBack);
    QCOMPARE(history.past(), past);
    QCOMPARE(history.undone(), undone);
    QCOMPARE(history.canUndo(), past.size() >= 2);
    QCOMPARE(history.canRedo(), !undone.isEmpty());
}

QTEST_GUILESS_MAIN(TestSnapshotHistory)
#include "tst_snapshot_history.moc"
