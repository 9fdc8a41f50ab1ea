// What the teacher reads on the problem-set editors besides the boxes: the help block of every
// kind, in order and colour, and a screen that fits the display with both buttons in reach.

#include "editors/arithmetic_editor.h"
#include "editors/number_editor.h"

#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"
#include "teacher_support.h"
#include "toolkit/geometry.h"

#include <QLabel>
#include <QTest>
#include <algorithm>

class EditorScreensTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestSupport::EditorFixture::RegisterScreens(); }
    void init() { fixture_.Fresh(); }
    void cleanup() { fixture_.Clear(); }

    // The help block as a teacher reads it: the heading, the title, the kind's own formula, the
    // three ranges, the note and the check, then what only this kind has: the swap for the two
    // kinds whose X and Y trade places, the diagram's words for かんけい.
    void arithmeticHelpOfTheKind_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("formula"); // as the formula line writes it
        QTest::addColumn<QString>("swapped"); // the swapped problem the swap line names, or ""
        QTest::addColumn<int>("lines");
        QTest::newRow("addition") << "たしざん設定"
                                  << "Ｘ＋Ｙ＝ＸＹ"
                                  << "Y＋X" << 9;
        QTest::newRow("subtraction") << "ひきざん設定"
                                     << "Ｘ－Ｙ＝ＸＹ"
                                     << "" << 8;
        QTest::newRow("relation") << "かんけい設定"
                                  << "Ｘ－Ｙ＝ＸＹ"
                                  << "" << 11;
        QTest::newRow("multiplication") << "かけざん設定"
                                        << "Ｘ×Ｙ＝ＸＹ"
                                        << "Y×X" << 9;
    }
    void arithmeticHelpOfTheKind() {
        QFETCH(QString, screen);
        QFETCH(QString, formula);
        QFETCH(QString, swapped);
        QFETCH(int, lines);
        QWidget* editor = Toolkit::Show(screen);
        QVERIFY(editor != nullptr);
        QStringList shown;
        for (int i = 0;
             QLabel* label = editor->findChild<QLabel*>(QStringLiteral("Label6(%1)").arg(i)); ++i) {
            shown << label->text();
            const QColor colour = label->palette().color(QPalette::WindowText);
            // The heading is blue, the note and the check line red, the rest black.
            const QColor expected = i == 0             ? Toolkit::Bgr(0x00FF0000)
                                    : i == 6 || i == 7 ? Toolkit::Bgr(0x000000FF)
                                                       : QColor(Qt::black);
            QCOMPARE(colour, expected);
            // Every line stands right of the five sets and is shown whole.
            QVERIFY(label->x() > editor->findChild<QWidget*>("Shape1(0)")->geometry().right());
            QVERIFY(label->geometry().right() < editor->width());
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
        }
        QCOMPARE(shown.size(), lines);
        QCOMPARE(shown[0], QStringLiteral("問題の設定の仕方"));
        QVERIFY(shown[1].startsWith(QStringLiteral("タイトル ： ")));
        QVERIFY2(shown[2].contains(QStringLiteral("数式　") + formula), qPrintable(shown[2]));
        QVERIFY(shown[3].startsWith(QStringLiteral("Ｘの範囲")));
        QVERIFY(shown[4].startsWith(QStringLiteral("Yの範囲")));
        QVERIFY(shown[5].startsWith(QStringLiteral("ＸY（答え）の範囲")));
        for (int range = 3; range <= 5; ++range) {
            QVERIFY(shown[range].endsWith(QStringLiteral("以下のランダムな値")));
        }
        QVERIFY(shown[6].startsWith(QStringLiteral("注）X+Y と XY（答え）の範囲に矛盾")));
        QVERIFY(shown[7].contains(QStringLiteral("［設定の保存］で確認ができます。")));
        const QStringList rest = shown.mid(8);
        const bool swapLine = std::any_of(rest.begin(), rest.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("X←→Y にチェックをすると"));
        });
        QCOMPARE(swapLine, !swapped.isEmpty());
        if (swapLine) {
            QVERIFY(rest.last().contains(QStringLiteral("（ ") + swapped + QStringLiteral(" )")));
        }
        const bool relation = screen == QStringLiteral("かんけい設定");
        QCOMPARE(rest.contains(QStringLiteral("← XY が解答部分です。")), relation);
        if (relation) {
            QVERIFY(rest.first().startsWith(QStringLiteral("「かんけい」とは")));
        }
    }

    void numberHelp() {
        QWidget* editor = Toolkit::Show(QStringLiteral("かず設定"));
        // Each line carries its own colour here, since this block has five lines and its check
        // line is number 4, not 7 as in the arithmetic editors.
        const std::array<std::pair<QString, QColor>, 5> lines{{
            {QStringLiteral("問題の設定の仕方"), Toolkit::Bgr(0x00FF0000)},
            {QStringLiteral("タイトル ： 問題タイトルを記入してください"), QColor(Qt::black)},
            {QStringLiteral("かずの範囲　：　Ｘｍｉｎ以上　Ｘmax以下のランダムな値"),
             QColor(Qt::black)},
            {QStringLiteral("注） 0 < Xmin <= Xmax <= 10 の範囲で設定してください。"),
             Toolkit::Bgr(0x000000FF)},
            {QStringLiteral(" 　 ［設定の保存］で確認ができます。"), Toolkit::Bgr(0x000000FF)},
        }};
        for (std::size_t i = 0; i < lines.size(); ++i) {
            auto* label = editor->findChild<QLabel*>(QStringLiteral("Label6(%1)").arg(i));
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), lines[i].first);
            QCOMPARE(label->palette().color(QPalette::WindowText), lines[i].second);
        }
        // The numbering starts at 0, so Label6(5) would be a sixth line, and it must not exist.
        QVERIFY(editor->findChild<QLabel*>(QStringLiteral("Label6(%1)").arg(lines.size())) ==
                nullptr);
    }

    void everyEditorFitsTheScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QSize>("display");
        QTest::addColumn<QSize>("size"); // empty: smaller than the design, to fit
        // Each arithmetic editor gets one row per display. With the two かず設定 rows that makes ten.
        for (const char* name : {"たしざん設定", "ひきざん設定", "かんけい設定", "かけざん設定"}) {
            QTest::addRow("%s, 1024x768", name) << name << QSize(1024, 768) << QSize(1000, 640);
            QTest::addRow("%s, 800x600", name) << name << QSize(800, 600) << QSize();
        }
        QTest::newRow("かず設定, 1024x768") << "かず設定" << QSize(1024, 768) << QSize(865, 580);
        QTest::newRow("かず設定, 800x600") << "かず設定" << QSize(800, 600) << QSize();
    }
    void everyEditorFitsTheScreen() {
        QFETCH(QString, screen);
        QFETCH(QSize, display);
        QFETCH(QSize, size);
        // The pretended display has to be in place before Show(), so that the editor meets it
        // while opening.
        TestSupport::FakeScreen fake(display);
        QWidget* editor = Toolkit::Show(screen);
        QVERIFY(editor != nullptr);
        // A default QSize is -1 by -1 and not valid, so the 800x600 rows skip the exact size and
        // are held to the limits below.
        if (size.isValid()) {
            QCOMPARE(editor->size(), size);
        }
        // With room for a frame and a title bar, so that both buttons can be pressed.
        QVERIFY(editor->width() + 16 <= display.width());
        QVERIFY(editor->height() + 40 <= display.height());
        // A child's geometry is relative to its own parent, so just the direct children can be
        // compared with the editor's rectangle. The failure message gives the name of the one that
        // sticks out.
        for (QWidget* child : editor->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY2(editor->rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
    }

private:
    TestSupport::EditorFixture fixture_;
};

QTEST_MAIN(EditorScreensTest)
#include "test_editor_screens.moc"
