// Started where no font covers Japanese (ctest gives this test a fontconfig of one Latin
// family): the start says so on standard error in both languages, and in a box of English that
// leaves the start screen usable.

#include "app/font_check.h"

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {

bool Ascii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

// What the code under test writes to standard error meanwhile.
class CapturedStandardError {
public:
    CapturedStandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { Restore(); }
    QString Text() {
        Restore();
        file_.seek(0);
        return QString::fromLocal8Bit(file_.readAll());
    }

private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace

class FontCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theLatinFamilyIsNoJapaneseFont() {
        QVERIFY(qEnvironmentVariableIsSet("FONTCONFIG_FILE"));
        QVERIFY(!App::HasJapaneseFont());
    }

    void toldOnStandardErrorAndInABoxThatLeavesTheStartScreenUsable() {
        QWidget start;
        start.show();
        CapturedStandardError err;
        QWidget* shown = App::TellWhenNoJapaneseFont(&start);
        const QString said = err.Text();
        QCOMPARE(said, App::NoJapaneseFontLines());
        const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains(QStringLiteral("日本語のフォントがない")));
        QVERIFY(lines[1].contains(QStringLiteral("no installed font covers Japanese")));
        for (const QString& line : lines) {
            QVERIFY2(line.startsWith(QStringLiteral("sansu: ")) &&
                         line.contains(QStringLiteral("fonts-noto-cjk")),
                     qPrintable(line));
        }

        auto* box = qobject_cast<QMessageBox*>(shown);
        QVERIFY(box != nullptr);
        QTRY_VERIFY(box->isVisible());
        // Readable with any font: English alone, the package to install named.
        QVERIFY2(Ascii(box->text()) && Ascii(box->windowTitle()), qPrintable(box->text()));
        QVERIFY(box->text().contains(QStringLiteral("apt install fonts-noto-cjk")));
        // Over the start screen, which still takes the child's clicks.
        QCOMPARE(box->parentWidget(), &start);
        QCOMPARE(box->windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(start.isEnabled());
        box->close();
    }
};

QTEST_MAIN(FontCheckTest)
#include "test_font_check.moc"
