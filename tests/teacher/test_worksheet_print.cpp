// プリント印刷 as a teacher meets it: chosen from the settings menu, a kind, a set and a number
// of sheets picked by keyboard, a PDF whose pages poppler reads back problem by problem with
// the answer key, and a set the generator cannot fill refused with the drill's message.

#include "desk_support.h"
#include "toolkit/screen_names.h"

#include "screens/settings_menu.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher/teacher_output.h"
#include "teacher/worksheet_pages.h"
#include "teacher/worksheet_print.h"
#include "toolkit/geometry.h"

#include <QAccessible>
#include <QComboBox>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

namespace {

// "12 + 7 =" with any spacing, and the problem's number before it on a sheet.
QString Spaced(const QStringList& tokens) {
    QStringList escaped;
    for (const QString& t : tokens) {
        escaped << QRegularExpression::escape(t);
    }
    return QStringLiteral("(?<![0-9])") + escaped.join(QStringLiteral("\\s*")) +
           QStringLiteral("(?![0-9])");
}

void ExpectPdfHolds(const QString& path, const Module1::PrintJob& job) {
    const int sheets = static_cast<int>(job.sheets.size());
    QCOMPARE(TestSupport::PdfPageCount(path), sheets + (sheets + 3) / 4);
    for (int s = 0; s < sheets; ++s) {
        const QString page = TestSupport::PdfPageText(path, s + 1);
        QVERIFY2(page.contains(TestSupport::AsPdfText(job.title)), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("なまえ")));
        QVERIFY(page.contains(QStringLiteral("ひづけ")));
        // The key page of this sheet, cut at its heading.
        QString key = TestSupport::PdfPageText(path, sheets + s / 4 + 1);
        const QString heading = QStringLiteral("こたえ %1まいめ").arg(s + 1);
        QVERIFY2(key.contains(heading), qPrintable(key));
        key = key.mid(key.indexOf(heading));
        key = key.left(key.indexOf(QStringLiteral("こたえ"), 1));
        for (int k = 0; k < Module1::kProblemsPerSheet; ++k) {
            const Module1::Problem& p = job.sheets[static_cast<std::size_t>(s)][k];
            const QStringList problem{QString::number(p.a), job.operatorMark, QString::number(p.b),
                                      job.equalsMark};
            const QString onSheet = Spaced(QStringList{QString::number(k + 1)} + problem);
            QVERIFY2(
                page.contains(QRegularExpression(onSheet)),
                qPrintable(
                    QStringLiteral("sheet %1 problem %2 in\n%3").arg(s + 1).arg(k + 1).arg(page)));
            const QString answered = Spaced(QStringList{QString::number(k + 1) + u')'} + problem +
                                            QStringList{QString::number(p.answer)});
            QVERIFY2(
                key.contains(QRegularExpression(answered)),
                qPrintable(
                    QStringLiteral("key %1 problem %2 in\n%3").arg(s + 1).arg(k + 1).arg(key)));
        }
    }
}

} // namespace

class TestWorksheetPrint : public QObject {
    Q_OBJECT

    Teacher::WorksheetPrint* Open() {
        return TestSupport::OpenFromSettingsMenu<Teacher::WorksheetPrint>(1,
                                                                          Toolkit::kWorksheetPrint);
    }

private Q_SLOTS:
    void initTestCase() { TestSupport::PrepareDeskScreens(); }
    void init() {
        dir_ = std::make_unique<TestSupport::TestAppDir>();
        Module1::LoadDrillSettings();
        Teacher::SetSaveFileChooser([this](const QString&) {
            ++chooserCalls_;
            return pdf_;
        });
        pdf_ = dir_->file(QStringLiteral("out.pdf"));
        chooserCalls_ = 0;
    }
    void cleanup() {
        Teacher::SetSaveFileChooser(nullptr);
        Toolkit::UnloadAll();
        dir_.reset();
    }

    void settingsMenuOffersTheDesk_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("opens");
        QTest::newRow("せいせき") << 0 << "せいせき"
                                  << "成績をグラフと表で見ます。"
                                  << "せいせき";
        QTest::newRow("プリント") << 1 << "プリント"
                                  << "プリントを印刷します。"
                                  << "プリント印刷";
    }
    void settingsMenuOffersTheDesk() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, description);
        QFETCH(QString, opens);
        auto* menu = static_cast<Screens::SettingsMenu*>(Toolkit::Show(Toolkit::kSettingsMenu));
        Toolkit::CommandButton* button = menu->DeskButton(index);
        QCOMPARE(button->objectName(), QStringLiteral("Command1(%1)").arg(7 + index));
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->accessibleDescription(), description);
        auto* label = menu->findChild<QLabel*>(QStringLiteral("Label3(%1)").arg(index));
        QCOMPARE(label->text(), description);
        QCOMPARE(label->geometry().center().y(), button->geometry().center().y());
        QVERIFY(label->geometry().right() < button->x());
        // Above もどる, clear of the column and of the general information.
        QCOMPARE(button->x(), menu->Button(5)->x());
        QVERIFY(button->geometry().bottom() < menu->Button(5)->y());
        QVERIFY(button->y() > menu->Button(4)->geometry().bottom());
        for (int info = 6; info <= 8; ++info) {
            QVERIFY(!button->geometry().intersects(menu->TextLine(info)->geometry()));
        }
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QVERIFY(Toolkit::Loaded(opens) != nullptr && Toolkit::Loaded(opens)->isVisible());
    }

    // A screen reader hears each of the desk's buttons with the words it shows in its name, so
    // that a teacher told to press 「プレビュー・印刷」 finds it.
    void deskButtonsAreHeardWithTheirCaptions() {
        for (const QString& name : {Toolkit::kWorksheetPrint, Toolkit::kGradeChart,
                                    Toolkit::kClassView, Toolkit::kFactGrid}) {
            Toolkit::Screen* screen = Toolkit::Show(name);
            QVERIFY(screen != nullptr);
            const QList<QPushButton*> buttons = screen->findChildren<QPushButton*>();
            QVERIFY(!buttons.isEmpty());
            for (QPushButton* button : buttons) {
                if (!button->objectName().startsWith(QStringLiteral("Command_"))) {
                    continue;
                }
                const QString shown =
                    QString(button->text()).remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
                const QString heard =
                    QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name);
                QVERIFY2(heard.contains(shown), qPrintable(heard + QStringLiteral(" / ") + shown));
            }
            Toolkit::UnloadAll();
        }
    }

    void pdfHoldsEveryProblemAndItsAnswer_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("sheets");
        QTest::newRow("たしざん 2, one sheet") << 1 << 2 << 1;
        QTest::newRow("ひきざん 5, five sheets") << 2 << 5 << 5;
        QTest::newRow("かんけい 1, the split diagrams") << 3 << 1 << 2;
        QTest::newRow("かけざん 4") << 4 << 4 << 4;
    }
    void pdfHoldsEveryProblemAndItsAnswer() {
        QFETCH(int, kind);
        QFETCH(int, set);
        QFETCH(int, sheets);
        const auto composed = Module1::ComposePrint(std::int16_t(kind), set, sheets);
        QVERIFY(composed.ok);
        const std::optional<QByteArray> pdf = Teacher::WorksheetsPdf(composed.job);
        QVERIFY(pdf.has_value());
        TestSupport::WriteBytes(pdf_, *pdf);
        ExpectPdfHolds(pdf_, composed.job);
    }

    void chosenByKeyboardAndSavedAsPdf() {
        Teacher::WorksheetPrint* screen = Open();
        QVERIFY(screen != nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu) == nullptr);
        QCOMPARE(screen->windowTitle(), QStringLiteral("プリント印刷画面"));
        auto* kind = TestSupport::Control<QComboBox>(screen, "Combo_kind");
        auto* set = TestSupport::Control<QComboBox>(screen, "Combo_set");
        auto* sheets = TestSupport::Control<QSpinBox>(screen, "Spin_sheets");
        QCOMPARE(screen->focusWidget(), kind);
        QTest::keyClick(kind, Qt::Key_Down); // ひきざん
        QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        QCOMPARE(screen->focusWidget(), set);
        QCOMPARE(set->itemText(1), QStringLiteral("2　ひきざん　１０まで"));
        QTest::keyClick(set, Qt::Key_Down);
        QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        QCOMPARE(screen->focusWidget(), TestSupport::Control<QComboBox>(screen, "Combo_form"));
        QTest::keyClick(screen->focusWidget(), Qt::Key_Tab);
        QCOMPARE(screen->focusWidget(), sheets);
        QTest::keyClick(sheets, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(sheets, QStringLiteral("6"));
        QCOMPARE(sheets->value(), 6);
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_pages")
                    ->text()
                    .contains(QStringLiteral("こたえ 2ページ")));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(chooserCalls_, 1);
        QCOMPARE(TestSupport::PdfPageCount(pdf_), 6 + 2);
        const QString first = TestSupport::PdfPageText(pdf_, 1);
        QVERIFY(first.contains(QStringLiteral("ひきざん １０まで")));
        QVERIFY(first.contains(QStringLiteral("ひきざん 1まいめ")));
    }

    void theKeyNamesItsSetOnEveryPageAndTheNumberRepeats() {
        Teacher::WorksheetPrint* screen = Open();
        auto* kind = TestSupport::Control<QComboBox>(screen, "Combo_kind");
        kind->setCurrentIndex(1); // ひきざん
        TestSupport::Control<QComboBox>(screen, "Combo_set")->setCurrentIndex(1);
        auto* sheets = TestSupport::Control<QSpinBox>(screen, "Spin_sheets");
        sheets->setValue(6);
        auto* number = TestSupport::Control<QSpinBox>(screen, "Spin_number");
        QCOMPARE(number->text(), QStringLiteral("あたらしく"));
        number->setFocus();
        QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(number, QStringLiteral("4321"));
        QCOMPARE(number->value(), 4321);
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(TestSupport::PdfPageCount(pdf_), 8);
        const QString title = TestSupport::AsPdfText(QStringLiteral("ひきざん　１０まで"));
        QStringList pages;
        for (int page = 1; page <= 8; ++page) {
            pages << TestSupport::PdfPageText(pdf_, page);
            QVERIFY2(pages.back().contains(title), qPrintable(pages.back()));
            QVERIFY2(pages.back().contains(QStringLiteral("ばんごう 4321")),
                     qPrintable(pages.back()));
        }
        for (int page = 7; page <= 8; ++page) {
            QVERIFY(pages[page - 1].contains(QStringLiteral("こたえ ") + title));
            QVERIFY(pages[page - 1].contains(QStringLiteral("ひきざん 2")));
        }
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_pages")
                    ->text()
                    .contains(QStringLiteral("ばんごう 4321")));
        // The same number again: the same sheets, for the rest of the class.
        QVERIFY(QFile::remove(pdf_));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        for (int page = 1; page <= 8; ++page) {
            QCOMPARE(TestSupport::PdfPageText(pdf_, page), pages[page - 1]);
        }
        // Without a number each print gets a new one, shown to the teacher.
        number->setValue(0);
        QVERIFY(QFile::remove(pdf_));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        const QString label = TestSupport::Control<QLabel>(screen, "Label_pages")->text();
        const QRegularExpressionMatch made =
            QRegularExpression(QStringLiteral("ばんごう (\\d+)")).match(label);
        QVERIFY2(made.hasMatch(), qPrintable(label));
        QVERIFY(TestSupport::PdfPageText(pdf_, 1).contains(QStringLiteral("ばんごう ") +
                                                           made.captured(1)));
    }

    // The sheets of a child's hardest facts: only the facts missed or slow in the child's answer
    // record, each once in every round of them, with the key; a child without such facts is
    // told so.
    void hardestFactsSheetsDrawOnlyFromThoseFacts() {
        TestSupport::WriteBytes(
            dir_->file(QStringLiteral("meibo.ini")),
            TestSupport::Cp932(QStringLiteral("[名簿]\r\n3=うえだ　そうた\r\n5=えもと　りこ\r\n")));
        QDir(dir_->path()).mkdir(QStringLiteral("seiseki"));
        TestSupport::WriteBytes(
            dir_->file(QStringLiteral("seiseki/03-kotae.csv")),
            TestSupport::ReadBytes(TestSupport::Fixture(QStringLiteral("kotae_fixture.csv"))));
        Teacher::WorksheetPrint* screen = Open();
        auto* set = TestSupport::Control<QComboBox>(screen, "Combo_set");
        auto* who = TestSupport::Control<QComboBox>(screen, "Combo_who");
        QVERIFY(!who->isVisibleTo(screen));
        set->setCurrentIndex(set->count() - 1);
        QCOMPARE(set->currentText(), QStringLiteral("にがてな もんだい（こたえの きろくから）"));
        QVERIFY(who->isVisibleTo(screen));
        QCOMPARE(who->accessibleName(), QStringLiteral("だれの"));
        who->setCurrentIndex(who->findText(QStringLiteral("3ばん　うえだ　そうた")));
        TestSupport::Control<QSpinBox>(screen, "Spin_sheets")->setValue(2);
        TestSupport::Control<QSpinBox>(screen, "Spin_number")->setValue(77);

        const std::optional<Module1::PrintJob> job = screen->Compose();
        QVERIFY(job.has_value());
        QCOMPARE(job->title, QStringLiteral("にがてな たしざん"));
        QCOMPARE(job->child, QStringLiteral("うえだ　そうた"));
        QCOMPARE(job->sheets.size(), std::size_t{2});
        // Over all the dates: 3 + 4 and 6 + 7 missed, 4 + 5 slow.
        const QList<QPair<int, int>> hardest{{3, 4}, {6, 7}, {4, 5}};
        QList<QPair<int, int>> round;
        for (const Module1::PrintedSheet& sheet : job->sheets) {
            for (const Module1::Problem& p : sheet) {
                QVERIFY2(hardest.contains({p.a, p.b}),
                         qPrintable(QStringLiteral("%1 + %2").arg(p.a).arg(p.b)));
                QCOMPARE(p.answer, static_cast<std::int16_t>(p.a + p.b));
                QVERIFY(!round.contains({p.a, p.b}));
                round << QPair<int, int>{p.a, p.b};
                if (round.size() == hardest.size()) {
                    round.clear();
                }
            }
        }
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        ExpectPdfHolds(pdf_, *job);
        // The child's name stands on the name line of each sheet and beside each key's title.
        QVERIFY(TestSupport::PdfPageText(pdf_, 1).contains(QStringLiteral("なまえ うえだ そうた")));
        QVERIFY(TestSupport::PdfPageText(pdf_, 3).contains(
            QStringLiteral("こたえ にがてな たしざん うえだ そうた")));

        TestSupport::MessageBoxRecorder boxes;
        who->setCurrentIndex(who->findText(QStringLiteral("5ばん　えもと　りこ")));
        QVERIFY(!screen->Compose().has_value());
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QVERIFY(boxes.calls[0].text.startsWith(QStringLiteral("にがてな もんだいが ありません。")));
    }

    void typedSheetsBeyondTheLimitAreClampedAndTold_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<bool>("told");
        QTest::newRow("25") << "25" << 20 << true;
        QTest::newRow("21") << "21" << 20 << true;
        QTest::newRow("20") << "20" << 20 << false;
        QTest::newRow("7") << "7" << 7 << false;
    }
    void typedSheetsBeyondTheLimitAreClampedAndTold() {
        QFETCH(QString, typed);
        QFETCH(int, sheets);
        QFETCH(bool, told);
        Teacher::WorksheetPrint* screen = Open();
        auto* box = TestSupport::Control<QSpinBox>(screen, "Spin_sheets");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->value(), sheets);
        const QString label = TestSupport::Control<QLabel>(screen, "Label_pages")->text();
        QCOMPARE(label.contains(QStringLiteral("いちどに 20まいまで")), told);
        QVERIFY(label.contains(QStringLiteral("%1まいと").arg(sheets)));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(TestSupport::PdfPageCount(pdf_), sheets + (sheets + 3) / 4);
    }

    void aLongTitleIsCutAtAWholeCharacter() {
        const QString title =
            QStringLiteral("いちねんせいのたしざんくりあがりなしとくりあがりありのまとめ🍎");
        (*Module1::SectionsOfKind(Module1::kKindAddition))[0].values[0] = title;
        const auto composed = Module1::ComposePrint(Module1::kKindAddition, 1, 1);
        QVERIFY(composed.ok);
        const std::optional<QByteArray> pdf = Teacher::WorksheetsPdf(composed.job);
        QVERIFY(pdf.has_value());
        TestSupport::WriteBytes(pdf_, *pdf);
        const QString firstLine = TestSupport::PdfPageText(pdf_, 1).section(u'\n', 0, 0);
        const qsizetype cut = firstLine.indexOf(u'…');
        QVERIFY2(cut > 10, qPrintable(firstLine));
        QVERIFY(title.startsWith(firstLine.left(cut)));
        // Within its width, never half a character, an emoji's two halves kept together.
        QPdfWriter device(dir_->file(QStringLiteral("probe.pdf")));
        device.setResolution(300);
        const QFont font = Toolkit::ProportionalGothic(20, true);
        for (const int width : {200, 800, 1500}) {
            const QString fitted = Teacher::FitText(title, font, &device, width);
            QVERIFY(QFontMetrics(font, &device).horizontalAdvance(fitted) <= width);
            QVERIFY(fitted.endsWith(u'…'));
            QVERIFY(title.startsWith(fitted.chopped(1)));
            QVERIFY(!fitted.chopped(1).back().isHighSurrogate());
        }
    }

    void aPdfOnAFullDiskKeepsTheOldFile_data() {
        QTest::addColumn<bool>("overOld");
        QTest::newRow("over a file") << true;
        QTest::newRow("new file") << false;
    }
    void aPdfOnAFullDiskKeepsTheOldFile() {
        QFETCH(bool, overOld);
        TestSupport::FullDisk disk;
        SKIP_WITHOUT_FULL_DISK(disk);
        pdf_ = disk.File(overOld ? QStringLiteral("old.txt") : QStringLiteral("print.pdf"));
        const QByteArray old = TestSupport::ReadBytes(disk.File(QStringLiteral("old.txt")));
        const QStringList entries = disk.Entries();
        Teacher::WorksheetPrint* screen = Open();
        TestSupport::MessageBoxRecorder boxes;
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QVERIFY2(boxes.calls[0].text.startsWith(pdf_), qPrintable(boxes.calls[0].text));
        QCOMPARE(TestSupport::ReadBytes(disk.File(QStringLiteral("old.txt"))), old);
        QCOMPARE(disk.Entries(), entries);
    }

    // Hundred-square sheets of the three sizes: a page each with lines for name, date and
    // time, the numbers from the set's ranges, and the key with every answer; かんけい has none.
    void squaresSheetsAndTheirKey_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("side");
        QTest::newRow("百ます") << 1 << 10;
        QTest::newRow("64ます") << 2 << 8;
        QTest::newRow("25ます") << 3 << 5;
    }
    void squaresSheetsAndTheirKey() {
        QFETCH(int, form);
        QFETCH(int, side);
        Teacher::WorksheetPrint* screen = Open();
        auto* kind = TestSupport::Control<QComboBox>(screen, "Combo_kind");
        auto* forms = TestSupport::Control<QComboBox>(screen, "Combo_form");
        kind->setCurrentIndex(2); // かんけい
        QCOMPARE(forms->count(), 1);
        QVERIFY(!forms->isEnabled());
        kind->setCurrentIndex(3); // かけざん
        QCOMPARE(forms->count(), 4);
        TestSupport::Control<QComboBox>(screen, "Combo_set")->setCurrentIndex(4); // くく　ぜんぶ
        forms->setCurrentIndex(form);
        TestSupport::Control<QSpinBox>(screen, "Spin_sheets")->setValue(5);
        TestSupport::Control<QSpinBox>(screen, "Spin_number")->setValue(77);
        const QString name = forms->currentText();
        QVERIFY(TestSupport::Control<QLabel>(screen, "Label_pages")
                    ->text()
                    .startsWith(QStringLiteral("1まいに%1。5まいと、こたえ 2ページ。").arg(name)));
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(TestSupport::PdfPageCount(pdf_), 5 + 2);

        const Module1::Composed composed = Module1::ComposeSquaresPrint(
            Module1::kKindMultiplication, 5, *Module1::FindSquareSize(side), 5, 77);
        QVERIFY(composed.ok);
        const Module1::SetRanges r = Module1::RangesOfSet(5);
        for (int s = 0; s < 5; ++s) {
            const Module1::Square& square = composed.job.squares[static_cast<std::size_t>(s)];
            const QString page = TestSupport::PdfPageText(pdf_, s + 1);
            for (const char* blank : {"なまえ", "ひづけ", "じかん"}) {
                QVERIFY(page.contains(QString::fromUtf8(blank)));
            }
            QVERIFY2(page.contains(
                         QStringLiteral("かけざん %1 %2まいめ ばんごう 77").arg(name).arg(s + 1)),
                     qPrintable(page));
            // The numbers across as the sheet's first row, each from the set's range.
            QStringList across;
            for (int i = 0; i < side; ++i) {
                const std::int16_t n = square.across[static_cast<std::size_t>(i)];
                QVERIFY(n >= r.yMin && n <= r.yMax);
                QVERIFY(square.down[static_cast<std::size_t>(i)] >= r.xMin &&
                        square.down[static_cast<std::size_t>(i)] <= r.xMax);
                across << QString::number(n);
            }
            QVERIFY2(page.simplified().contains(QStringLiteral("× ") + across.join(u' ')),
                     qPrintable(page));
            // The key: the first row of answers follows the row's number.
            const QString key = TestSupport::PdfPageText(pdf_, 5 + s / 4 + 1).simplified();
            QVERIFY(key.contains(QStringLiteral("こたえ %1まいめ").arg(s + 1)));
            QVERIFY(key.contains(QStringLiteral("かけざん 5 %1 ばんごう 77").arg(name)));
            QStringList firstRow{QString::number(square.down[0])};
            for (int c = 0; c < side; ++c) {
                firstRow << QString::number(square.Answer(0, c));
            }
            QVERIFY2(key.contains(firstRow.join(u' ')),
                     qPrintable(firstRow.join(u' ') + u'\n' + key));
        }
    }

    void screenReadersHearCaptionsValuesAndThePageCount() {
        Teacher::WorksheetPrint* screen = Open();
        const auto expect = [screen](const char* name, const QString& caption,
                                     const QString& value) {
            QAccessibleInterface* iface =
                QAccessible::queryAccessibleInterface(TestSupport::Control<QWidget>(screen, name));
            QCOMPARE(iface->text(QAccessible::Name), caption);
            QCOMPARE(iface->text(QAccessible::Value), value);
        };
        expect("Combo_kind", QStringLiteral("しゅるい"), QStringLiteral("たしざん"));
        expect("Combo_set", QStringLiteral("もんだい"),
               TestSupport::Control<QComboBox>(screen, "Combo_set")->currentText());
        expect("Spin_sheets", QStringLiteral("まいすう"), QStringLiteral("1 まい"));
        expect("Spin_number", QStringLiteral("ばんごう"), QStringLiteral("あたらしく"));
        auto* pages = TestSupport::Control<QLabel>(screen, "Label_pages");
        QCOMPARE(QAccessible::queryAccessibleInterface(pages)->text(QAccessible::Name),
                 pages->text());
    }

    void unfillableSetIsRefusedWithTheDrillsMessage() {
        (*Module1::SectionsOfKind(Module1::kKindAddition))[0].values =
            QStringList{"むり", "2", "1", "2", "1", "20", "10", "0"};
        TestSupport::MessageBoxRecorder boxes;
        Teacher::WorksheetPrint* screen = Open();
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_pdf"), Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{1});
        QCOMPARE(boxes.calls[0].style, Toolkit::MsgStyle::ErrorOk);
        QCOMPARE(boxes.calls[0].title, QStringLiteral("エラー"));
        QCOMPARE(boxes.calls[0].text,
                 QStringLiteral("このもんだいはできません！　せんせいに　いっておいてね！\r\r"
                                "問題設定エラー。エラーの詳細は成績表に記入されています。\r\r"
                                "たしざん  問題番号1　「むり」"));
        QCOMPARE(chooserCalls_, 0);
        QVERIFY(!QFile::exists(pdf_));
        // The preview is refused the same way.
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_preview"),
                          Qt::LeftButton);
        QCOMPARE(boxes.calls.size(), std::size_t{2});
        QVERIFY(screen->findChild<QPrintPreviewDialog*>() == nullptr);
    }

    void previewOpensAndBackReturnsToTheMenu() {
        Teacher::WorksheetPrint* screen = Open();
        QTest::mouseClick(TestSupport::Control<QPushButton>(screen, "Command_preview"),
                          Qt::LeftButton);
        auto* preview = screen->findChild<QPrintPreviewDialog*>(QStringLiteral("PrintPreview"));
        QVERIFY(preview != nullptr);
        QTRY_VERIFY(preview->isVisible());
        preview->reject();
        // Esc is もどる.
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen));
        QTest::keyClick(screen->focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(Toolkit::Loaded(Toolkit::kWorksheetPrint) == nullptr);
        QVERIFY(Toolkit::Loaded(Toolkit::kSettingsMenu)->isVisible());
    }

    void fitsASmallScreenWithNamedControls() {
        Teacher::WorksheetPrint* screen = Open();
        TestSupport::ExpectFitsAndNamed(screen);
    }

private:
    std::unique_ptr<TestSupport::TestAppDir> dir_;
    QString pdf_;
    int chooserCalls_ = 0;
};

QTEST_MAIN(TestWorksheetPrint)
#include "test_worksheet_print.moc"
