// Text-to-number conversions and the drill answer rule.

#include "drill/answer_rule.h"
#include "drill/numbers.h"

#include <QTest>

using Module1::Judgement;

class TestNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toInt16_data();
    void toInt16();
    void leadingNumber_data();
    void leadingNumber();
    void answerNumber_data();
    void answerNumber();
    void drillProgress_data();
    void drillProgress();
    void percentOf_data();
    void percentOf();
};

void TestNumbers::toInt16_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "7" << true << 7;
    QTest::newRow("leading zeros") << "0007" << true << 7;
    QTest::newRow("blanks around") << " \t12  " << true << 12;
    QTest::newRow("ideographic blanks") << "\u30008\u3000" << true << 8;
    QTest::newRow("plus sign") << "+5" << true << 5;
    QTest::newRow("minus sign") << "-5" << true << -5;
    QTest::newRow("half down to even") << "2.5" << true << 2;
    QTest::newRow("half up to even") << "3.5" << true << 4;
    QTest::newRow("negative half to even") << "-2.5" << true << -2;
    QTest::newRow("just above half") << "2.5000001" << true << 3;
    QTest::newRow("just below half") << "2.4999999" << true << 2;
    QTest::newRow("above half past double precision") << "0.50000000000000000001" << true << 1;
    QTest::newRow("point five alone") << ".5" << true << 0;
    QTest::newRow("trailing point") << "1." << true << 1;
    QTest::newRow("largest") << "32767" << true << 32767;
    QTest::newRow("smallest") << "-32768" << true << -32768;
    QTest::newRow("smallest by rounding") << "-32768.5" << true << -32768;
    QTest::newRow("one past largest") << "32768" << false << 0;
    QTest::newRow("rounds past largest") << "32767.5" << false << 0;
    QTest::newRow("one past smallest") << "-32769" << false << 0;
    QTest::newRow("huge") << "99999999999999999999" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blank") << "  " << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("number then letter") << "1a" << false << 0;
    QTest::newRow("two numbers") << "1 2" << false << 0;
    QTest::newRow("point alone") << "." << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("full-width digit") << "\uFF11" << false << 0;
    QTest::newRow("exponent") << "1e3" << false << 0;
    QTest::newRow("group separator") << "1,000" << false << 0;
}

void TestNumbers::toInt16() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<std::int16_t> got = Module1::ToInt16(text);
    QCOMPARE(got.has_value(), ok);
    if (ok) {
        QCOMPARE(int{*got}, value);
    }
}

void TestNumbers::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has");
    QTest::addColumn<double>("value");
    QTest::newRow("whole text") << "12" << true << 12.0;
    QTest::newRow("letters after") << "12abc" << true << 12.0;
    QTest::newRow("blanks before, fraction") << "  3.5x" << true << 3.5;
    QTest::newRow("minus") << "-4" << true << -4.0;
    QTest::newRow("plus") << "+4" << true << 4.0;
    QTest::newRow("fraction only") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent not read") << "1e3" << true << 1.0;
    QTest::newRow("stops at blank") << "1 2" << true << 1.0;
    QTest::newRow("fraction kept") << "0.4" << true << 0.4;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("sign alone") << "-x" << false << 0.0;
    QTest::newRow("point alone") << ".x" << false << 0.0;
    QTest::newRow("full-width digit") << "\uFF15" << false << 0.0;
}

void TestNumbers::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(bool, has);
    QFETCH(double, value);
    QCOMPARE(Module1::HasLeadingNumber(text), has);
    QCOMPARE(Module1::LeadingNumber(text), value);
}

void TestNumbers::answerNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("one digit") << "7" << true << 7.0;
    QTest::newRow("leading zero") << "07" << true << 7.0;
    QTest::newRow("three digits") << "100" << true << 100.0;
    QTest::newRow("zero fraction") << "7.0" << true << 7.0;
    QTest::newRow("fraction") << "1.50" << true << 1.5;
    QTest::newRow("trailing point") << "1." << true << 1.0;
    QTest::newRow("trailing blanks") << "7  " << true << 7.0;
    QTest::newRow("trailing ideographic blank") << "7\u3000" << true << 7.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letter") << "a" << false << 0.0;
    QTest::newRow("minus") << "-3" << false << 0.0;
    QTest::newRow("plus") << "+3" << false << 0.0;
    QTest::newRow("digit then letter") << "1a" << false << 0.0;
    QTest::newRow("leading blank") << " 1" << false << 0.0;
    QTest::newRow("full-width digit") << "\uFF15" << false << 0.0;
    QTest::newRow("leading point") << ".5" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("group separator") << "1,000" << false << 0.0;
    QTest::newRow("exponent") << "1e2" << false << 0.0;
    QTest::newRow("two numbers") << "1 2" << false << 0.0;
}

void TestNumbers::answerNumber() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const std::optional<double> got = Module1::AnswerNumber(text);
    QCOMPARE(got.has_value(), ok);
    if (ok) {
        QCOMPARE(*got, value);
    }
}

namespace {
QStringList Repeat(const QString& text, int times) {
    QStringList list;
    for (int i = 0; i < times; ++i) {
        list << text;
    }
    return list;
}
} // namespace

// Every problem's answer is 7; the texts are typed in order.
void TestNumbers::drillProgress_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("lastJudgement");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("missesOfFirst");
    QTest::addColumn<int>("score");
    const QStringList allRight = Repeat(QStringLiteral("7"), 10);
    QTest::newRow("perfect") << allRight << int(Judgement::Right) << 10 << 0 << 100;
    QTest::newRow("two wrong then right")
        << (QStringList{"1", "2", "7"} + Repeat("7", 9)) << int(Judgement::Right) << 10 << 2 << 96;
    QTest::newRow("second wrong try")
        << QStringList{"1", "2"} << int(Judgement::Wrong) << 0 << 2 << 96;
    QTest::newRow("fifth wrong gives up")
        << Repeat("1", 5) << int(Judgement::GaveUp) << 1 << 5 << 90;
    QTest::newRow("five wrong costs ten")
        << (Repeat("1", 5) + Repeat("7", 9)) << int(Judgement::Right) << 10 << 5 << 90;
    QTest::newRow("all given up") << Repeat("1", 50) << int(Judgement::GaveUp) << 10 << 5 << 0;
    QTest::newRow("not a number costs nothing")
        << (QStringList{"", "a", "-3", "1a", " 1", "\uFF17"}) << int(Judgement::NotANumber) << 0
        << 0 << 100;
    QTest::newRow("leading zeros are right")
        << QStringList{"07"} << int(Judgement::Right) << 1 << 0 << 100;
    QTest::newRow("finished judges nothing")
        << (allRight + QStringList{"1", "7"}) << int(Judgement::Finished) << 10 << 0 << 100;
}

void TestNumbers::drillProgress() {
    QFETCH(QStringList, texts);
    QFETCH(int, lastJudgement);
    QFETCH(int, current);
    QFETCH(int, missesOfFirst);
    QFETCH(int, score);
    Module1::DrillProgress progress;
    Judgement last = Judgement::Finished;
    for (const QString& text : texts) {
        last = progress.Judge(text, 7.0);
    }
    QCOMPARE(int(last), lastJudgement);
    QCOMPARE(int{progress.CurrentProblem()}, current);
    QCOMPARE(progress.IsFinished(), current == 10);
    QCOMPARE(int{progress.MissCount(0)}, missesOfFirst);
    QCOMPARE(int{progress.Score()}, score);
}

void TestNumbers::percentOf_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("result");
    QTest::newRow("950 at 80") << 950 << 80 << 760.0;
    QTest::newRow("45 at 80") << 45 << 80 << 36.0;
    QTest::newRow("1 at 80") << 1 << 80 << 0.0;
    QTest::newRow("36 points at 80") << 36 << 80 << 28.0;
    QTest::newRow("11535 at 100") << 11535 << 100 << 11535.0;
    QTest::newRow("0 at 100") << 0 << 100 << 0.0;
    QTest::newRow("negative rounds down") << -1 << 80 << -1.0;
    // The product leaves 32 bits here; it is still exact.
    QTest::newRow("large product") << 30000000 << 100 << 30000000.0;
}

void TestNumbers::percentOf() {
    QFETCH(int, value);
    QFETCH(int, percent);
    QFETCH(double, result);
    QCOMPARE(Module1::PercentOf(value, static_cast<std::int16_t>(percent)), result);
}

QTEST_APPLESS_MAIN(TestNumbers)
#include "test_numbers.moc"
