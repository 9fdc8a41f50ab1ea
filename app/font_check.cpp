#include "app/font_check.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <cstdio>

namespace App {

namespace {
// The package that every Debian system can install; the program's own Depends names another.
const QString kFontPackage = QStringLiteral("fonts-noto-cjk");
} // namespace

bool HasJapaneseFont() {
    // Fontconfig's language coverage finds the candidates; a kana and a kanji of the program's
    // own texts must really be there.
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        const QFontMetrics metrics{QFont(family)};
        if (metrics.inFontUcs4(U'さ') && metrics.inFontUcs4(U'算')) {
            return true;
        }
    }
    return false;
}

QString NoJapaneseFontLines() {
    return QStringLiteral("sansu: 日本語のフォントがないため、文字が表示できません。"
                          "%1 などのフォントをインストールしてください。\n"
                          "sansu: no installed font covers Japanese, so the program's texts show "
                          "as empty boxes: install a Japanese font such as %1 "
                          "(apt install %1)\n")
        .arg(kFontPackage);
}

QWidget* TellWhenNoJapaneseFont(QWidget* start) {
    if (HasJapaneseFont()) {
        return nullptr;
    }
    std::fputs(NoJapaneseFontLines().toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // English, which a font of any system can draw; not modal, so the start goes on.
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("No Japanese font"),
        QStringLiteral("No installed font can show Japanese, so the words of this program "
                       "show as empty boxes.\n\n"
                       "Ask the administrator to install a Japanese font, for instance the "
                       "package %1 (as root: apt install %1), and start the program again.")
            .arg(kFontPackage),
        QMessageBox::Ok, start);
    box->setObjectName(QStringLiteral("NoJapaneseFont"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return box;
}

} // namespace App
