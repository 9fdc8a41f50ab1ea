// A long day at school in one process: a thousand card drills and two hundred counting games,
// each opened, played to the end and left as a child does. Every screen a drill opens goes away
// again (the number of widgets comes back to what it was after the first round), every drill
// leaves its grade line, and the sanitizer build's leak checker finds nothing at exit.

#include "app/all_screens.h"
#include "arithmetic/card_drill.h"
#include "drill/random_source.h"
#include "drill/sheet.h"
#include "number/counting_game.h"
#include "number/number_menu.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "support/widget_driver.h"
#include "toolkit/play_wave.h"
#include "toolkit/screen.h"
#include "toolkit/screen_names.h"
#include "toolkit/test_seams.h"
#include "toolkit/widgets.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <random>

namespace {

using TestSupport::Click;
using TestSupport::Control;
using TestSupport::Settle;

constexpr int kCardDrills = 1000;
constexpr int kCountingGames = 200;
// Rounds after which the caches of fonts, glyphs and window buffers have filled.
constexpr int kWarmUp = 50;
const QString kAdditionMenu = QStringLiteral("たしざん");
const QString kCard = QStringLiteral("カード");

void Answer(QWidget* box, int value) {
    TestSupport::Answer(box, QString::number(value));
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("VmRSS:");
    return at < 0 ? -1 : text.mid(at + 6).trimmed().split(' ')[0].toLong();
}

int GradeLines() {
    return static_cast<int>(
        TestSupport::ReadBytes(Module1::AppDir + QStringLiteral("seiseki.txt")).count("\r\n"));
}

} // namespace

class Soak : public QObject {
    Q_OBJECT
    std::mt19937 random_{20261220};
    std::uniform_real_distribution<float> unit_{0.0f, 1.0f};

private Q_SLOTS:
    void initTestCase() {
        TestSupport::UseProgramStyle();
        App::RegisterAllScreens();
        // Draws from a seeded generator: the same day every run, without waiting on the clock.
        Module1::SetDrawsForTesting([this] {
            float r = unit_(random_);
            return r < 1.0f ? r : 0.0f;
        });
        Toolkit::SetSoundForTesting([](const QString&, const QString&) {});
    }
    void cleanupTestCase() {
        Toolkit::UnloadAll();
        Module1::SetDrawsForTesting(nullptr);
        Toolkit::SetSoundForTesting(nullptr);
    }

    void thousandCardDrills_leaveNothingBehind();
    void twoHundredCountingGames_leaveNothingBehind();
};

void Soak::thousandCardDrills_leaveNothingBehind() {
    TestSupport::TestAppDir app;
    TestSupport::MessageBoxRecorder boxes;
    Module1::LoadDrillSettings();
    QVERIFY(Toolkit::Show(kAdditionMenu) != nullptr);
    qsizetype widgets = -1;
    long warmRss = 0;
    for (int drill = 0; drill < kCardDrills; ++drill) {
        Click(kAdditionMenu, QStringLiteral("Command2(%1)").arg(drill % 5));
        Click(kAdditionMenu, QStringLiteral("カードボタン"));
        auto* box = Control<Toolkit::TextBox>(kCard, QStringLiteral("Text_ans(10)"));
        // Every third drill has one wrong try on its first problem.
        const bool slip = drill % 3 == 0;
        if (slip) {
            Answer(box, Module1::Answers[0] + 1);
        }
        for (std::size_t k = 0; k < Module1::Answers.size(); ++k) {
            Answer(box, Module1::Answers[k]);
        }
        QCOMPARE(Control<QLabel>(kCard, QStringLiteral("Label_tokuten"))->text(),
                 QString::number(slip ? 98 : 100));
        Click(kCard, QStringLiteral("Command1"));
        QVERIFY(Toolkit::Loaded(kCard) == nullptr);
        if (drill == 0) {
            widgets = QApplication::allWidgets().size();
        }
        if (drill == kWarmUp) {
            warmRss = ResidentKb();
        }
        QCOMPARE(QApplication::allWidgets().size(), widgets);
    }
    QCOMPARE(GradeLines(), kCardDrills);
    QVERIFY(boxes.calls.empty());
    qInfo("resident memory after %d drills %ld kB, after the last %ld kB", kWarmUp, warmRss,
          ResidentKb());
}

void Soak::twoHundredCountingGames_leaveNothingBehind() {
    TestSupport::TestAppDir app;
    TestSupport::MessageBoxRecorder boxes;
    TestSupport::SkippedPauses pauses;
    Module1::LoadDrillSettings();
    QVERIFY(Toolkit::Show(Toolkit::kNumberMenu) != nullptr);
    qsizetype widgets = -1;
    long warmRss = 0;
    for (int game = 0; game < kCountingGames; ++game) {
        Click(Toolkit::kNumberMenu, QStringLiteral("Command2(0)"));
        const auto* target =
            Control<Toolkit::ImageBox>(Toolkit::kCountingGame, QStringLiteral("Image3"));
        int found = 0;
        for (int c = 0; c < Number::CountingGame::kCells; ++c) {
            auto* cell = Control<Toolkit::ImageBox>(Toolkit::kCountingGame,
                                                    QStringLiteral("Image2(%1)").arg(c));
            if (cell->GetPicture() && cell->HoldsSameAs(*target)) {
                QTest::mouseClick(cell, Qt::LeftButton);
                ++found;
            }
        }
        QVERIFY(found >= 1);
        QVERIFY(Control(Toolkit::kCountingGame, QStringLiteral("Text2"))->isVisible());
        Click(Toolkit::kCountingGame, QStringLiteral("Command2"));
        QVERIFY(Toolkit::Loaded(Toolkit::kCountingGame) == nullptr);
        if (game == 0) {
            widgets = QApplication::allWidgets().size();
        }
        if (game == kWarmUp) {
            warmRss = ResidentKb();
        }
        QCOMPARE(QApplication::allWidgets().size(), widgets);
    }
    QCOMPARE(GradeLines(), kCountingGames);
    QVERIFY(boxes.calls.empty());
    qInfo("resident memory after %d games %ld kB, after the last %ld kB", kWarmUp, warmRss,
          ResidentKb());
}

QTEST_MAIN(Soak)
#include "test_soak.moc"
