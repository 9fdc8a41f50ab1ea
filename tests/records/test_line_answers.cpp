// Which answers go with moved grade lines, told from the order of the two records alone, and the
// hundred-square bests made right by a move: the child who lost a drill's time, the child who got
// it.

#include "files/cp932.h"
#include "records/answer_record.h"
#include "records/line_answers.h"
#include "records/squares_best.h"
#include "records/squares_line.h"
#include "support/test_support.h"

#include <QTest>

namespace {

const QString kAdd = QStringLiteral("たしざん　５まで");
const QString kSub = QStringLiteral("ひきざん　５まで");

const QHash<QString, QString> kTitleKinds{{kAdd, QStringLiteral("たしざん")},
                                          {kSub, QStringLiteral("ひきざん")},
                                          {QStringLiteral("かぞえよう"), QStringLiteral("かず")}};

// A line as a drill appends it: the date and title widened to their fields, a TAB, the result.
QByteArray Line(const QDate& day, const QString& title, const QString& result) {
    return Module1::EncodeCp932(day.toString(QStringLiteral("MM-dd-yyyy")).leftJustified(15) +
                                title.leftJustified(25) + u'\t' + result.leftJustified(8))
        .value_or("");
}

QByteArray Answer(const QDate& day, int second, const char* kind, int child = 4) {
    return (day.toString(Qt::ISODate) + QStringLiteral(",10:%1:%2,%3,%4,1,2,3,1,2.5")
                                            .arg(second / 60, 2, 10, QChar(u'0'))
                                            .arg(second % 60, 2, 10, QChar(u'0'))
                                            .arg(child)
                                            .arg(QString::fromUtf8(kind)))
        .toUtf8();
}

// The answer record's header as a line of it, without its line end.
QByteArray Header() {
    QByteArray header = Module1::AnswerRecordHeader();
    header.chop(2);
    return header;
}

struct Records {
    QList<QByteArray> lines;
    QList<int> chosen;
    QList<QByteArray> answers;
};

// The day as it happened, one event a second: "t" and "h" an answer of a たしざん or ひきざん
// drill, "T" and "H" a line of one, "K" a counting game's line, "X" a score of a title no
// settings hold; a "*" after a line marks it moved, and "|" begins the next day.
Records Happened(const QString& events) {
    Records records;
    records.answers << Header();
    QDate day(2026, 10, 5);
    int second = 0;
    for (const QString& event : events.split(u' ', Qt::SkipEmptyParts)) {
        ++second;
        const QChar what = event.at(0);
        if (what == u'|') {
            day = day.addDays(1);
        } else if (what == u't' || what == u'h') {
            records.answers << Answer(day, second, what == u't' ? "たしざん" : "ひきざん");
        } else {
            if (event.endsWith(u'*')) {
                records.chosen << static_cast<int>(records.lines.size());
            }
            records.lines << (what == u'T'   ? Line(day, kAdd, QStringLiteral("80てん"))
                              : what == u'H' ? Line(day, kSub, QStringLiteral("80てん"))
                              : what == u'K' ? Line(day, QStringLiteral("かぞえよう"),
                                                    QStringLiteral("12かい"))
                                             : Line(day, QStringLiteral("なぞの　ドリル"),
                                                    QStringLiteral("80てん")));
        }
    }
    return records;
}

// A hundred-square line: right answers and seconds.
QByteArray Square(const QString& kind, int right, int seconds) {
    return Line(QDate(2026, 10, 5), QStringLiteral("百ます　") + kind,
                Module1::SquaresResultText(right, seconds));
}

QByteArray Bests(const QString& entries) {
    QByteArray bytes = Module1::EncodeCp932(QStringLiteral("[じこベスト]\r\n")).value_or("");
    for (const QString& entry : entries.split(u' ', Qt::SkipEmptyParts)) {
        bytes += Module1::EncodeCp932(entry + QStringLiteral("\r\n")).value_or("");
    }
    return bytes;
}

} // namespace

class LineAnswersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What each answer does, in order: "m" goes with the moved lines, "?" may be either child's,
    // "-" stays.
    void answersGoWithTheirDrillsLine_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("fates");
        QTest::newRow("a drill of a kind of its own") << "t t T h h H*"
                                                      << "--mm";
        QTest::newRow("the whole day") << "t t T* h H*"
                                       << "mmm";
        QTest::newRow("two moved drills of a kind in a row") << "t T* t T*"
                                                             << "mm";
        QTest::newRow("a missed-problems round after its line") << "t t T* t h h H"
                                                                << "mmm--";
        QTest::newRow("left early between two moved drills") << "t T* h h t t T*"
                                                             << "mmmmm";
        QTest::newRow("left early between a moved drill and a kept one") << "t T* h t T"
                                                                         << "m?-";
        QTest::newRow("left early before the day's first line") << "h h t T*"
                                                                << "??m";
        QTest::newRow("one child's drill, then the other's of that kind") << "t t T t t T*"
                                                                          << "????";
        QTest::newRow("a title no settings hold takes a stretch of any kind") << "t T h X*"
                                                                              << "-m";
        QTest::newRow("a counting game takes no answers") << "t T K*"
                                                          << "-";
        QTest::newRow("another day's answers stay") << "t T* | t T"
                                                    << "m-";
        QTest::newRow("a missing answer record holds nothing to move") << "T* H"
                                                                       << "";
    }
    void answersGoWithTheirDrillsLine() {
        QFETCH(QString, events);
        QFETCH(QString, fates);
        const Records records = Happened(events);
        const Module1::LinesAnswers share =
            Module1::AnswersOfLines(records.lines, records.chosen, records.answers, kTitleKinds);
        QString got;
        for (qsizetype at = 1; at < records.answers.size(); ++at) {
            got += share.sure.contains(at) ? u'm' : share.unsure.contains(at) ? u'?' : u'-';
        }
        QCOMPARE(got, fates);
    }

    // A moved answer is the other child's: its 番号 field, and its place after the answers of
    // its time or before.
    void aMovedAnswerJoinsTheOtherChildsInTime() {
        const QDate day(2026, 10, 5);
        QCOMPARE(Module1::AnswerOfChild(Answer(day, 3, "たしざん", 4), 17),
                 Answer(day, 3, "たしざん", 17));
        const QByteArray header = Header();
        const QList<QByteArray> into{header, Answer(day, 1, "ひきざん", 7),
                                     Answer(day, 5, "ひきざん", 7)};
        QCOMPARE(Module1::InsertAnswersByTime(into, {Answer(day, 3, "たしざん", 7),
                                                     Answer(day, 5, "たしざん", 7),
                                                     Answer(day.addDays(-1), 9, "たしざん", 7)}),
                 (QList<QByteArray>{header, Answer(day.addDays(-1), 9, "たしざん", 7),
                                    Answer(day, 1, "ひきざん", 7), Answer(day, 3, "たしざん", 7),
                                    Answer(day, 5, "ひきざん", 7), Answer(day, 5, "たしざん", 7)}));
    }

    // The bests of the child the lines leave: "" for a file left as it is.
    void theLosersBestIsWorkedOutAgain_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("moved");
        QTest::addColumn<QList<QByteArray>>("remaining");
        QTest::addColumn<QByteArray>("after");
        const QByteArray kept = Bests("たしざん100=120 かけざん100=300");
        const QList<QByteArray> moved{Square("たしざん", 98, 120)};
        QTest::newRow("the moved drill's best, a slower one stays")
            << kept << moved << QList<QByteArray>{Square("たしざん", 100, 150)}
            << Bests("たしざん100=150 かけざん100=300");
        QTest::newRow("the moved drill's best, none stays")
            << kept << moved << QList<QByteArray>{Square("かけざん", 100, 300)}
            << Bests("かけざん100=300");
        QTest::newRow("a quicker one from before the file was started afresh")
            << kept << moved
            << QList<QByteArray>{Square("たしざん", 100, 100), Square("たしざん", 95, 200)}
            << Bests("たしざん100=200 かけざん100=300");
        QTest::newRow("a drill that stays took the same time")
            << kept << moved << QList<QByteArray>{Square("たしざん", 90, 120)} << QByteArray();
        QTest::newRow("a best the moved drill did not take")
            << Bests("たしざん100=110") << moved << QList<QByteArray>{} << QByteArray();
        QTest::newRow("a moved time that never counted (too few right)")
            << Bests("たしざん100=120") << QList<QByteArray>{Square("たしざん", 89, 120)}
            << QList<QByteArray>{} << QByteArray();
        QTest::newRow("another size is another best")
            << Bests("たしざん25=120") << moved << QList<QByteArray>{} << QByteArray();
        QTest::newRow("no best file")
            << QByteArray() << moved << QList<QByteArray>{} << QByteArray();
    }
    void theLosersBestIsWorkedOutAgain() {
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, moved);
        QFETCH(QList<QByteArray>, remaining);
        QFETCH(QByteArray, after);
        QCOMPARE(Module1::BestsWithoutLines(file, moved, remaining).value_or(QByteArray()), after);
    }

    // The bests of the child the lines join.
    void theReceiversBestTakesAQuickerTime_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QList<QByteArray>>("moved");
        QTest::addColumn<QByteArray>("after");
        const QList<QByteArray> moved{Square("たしざん", 98, 120), Square("たしざん", 100, 110),
                                      Square("ひきざん", 80, 50)};
        QTest::newRow("quicker") << Bests("たしざん100=130") << moved << Bests("たしざん100=110");
        QTest::newRow("slower") << Bests("たしざん100=100") << moved << QByteArray();
        QTest::newRow("the first") << QByteArray() << moved << Bests("たしざん100=110");
        QTest::newRow("no square")
            << Bests("たしざん100=130")
            << QList<QByteArray>{Line(QDate(2026, 10, 5), kAdd, QStringLiteral("80てん"))}
            << QByteArray();
    }
    void theReceiversBestTakesAQuickerTime() {
        QFETCH(QByteArray, file);
        QFETCH(QList<QByteArray>, moved);
        QFETCH(QByteArray, after);
        QCOMPARE(Module1::BestsWithLines(file, moved).value_or(QByteArray()), after);
    }
};

QTEST_GUILESS_MAIN(LineAnswersTest)

#include "test_line_answers.moc"
