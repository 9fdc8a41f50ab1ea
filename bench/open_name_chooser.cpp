// Opening the name chooser (なまえ) from the start screen's えらぶ, with the shipped settings and
// a class list of 35 children, beside a bare Qt window like it (see open_screen.h).

#include "bench/open_screen.h"
#include "files/cp932.h"
#include "settings/class_list.h"
#include "toolkit/screen_names.h"

#include <QFile>

namespace {

constexpr int kChildren = 35;

// A class list of kChildren, numbered 1 on, with names of two to five kana.
bool WriteClassList(const QString& folder) {
    static const QString kNames[] = {
        QStringLiteral("あおき"),   QStringLiteral("いとう"),   QStringLiteral("うえだ"),
        QStringLiteral("えんどう"), QStringLiteral("おかだ"),   QStringLiteral("かとう"),
        QStringLiteral("きむら"),   QStringLiteral("くどう"),   QStringLiteral("こばやし"),
        QStringLiteral("ささき"),   QStringLiteral("しみず"),   QStringLiteral("すずき"),
        QStringLiteral("たなか"),   QStringLiteral("つじ"),     QStringLiteral("なかむら"),
        QStringLiteral("はやし"),   QStringLiteral("ふじい"),   QStringLiteral("まつもと"),
        QStringLiteral("みうら"),   QStringLiteral("やまもと"), QStringLiteral("よしだ"),
        QStringLiteral("わたなべ"), QStringLiteral("いしかわ"), QStringLiteral("おがわ"),
        QStringLiteral("さいとう"), QStringLiteral("たかはし"), QStringLiteral("のむら"),
        QStringLiteral("はしもと"), QStringLiteral("まえだ"),   QStringLiteral("もりた"),
        QStringLiteral("やまぐち"), QStringLiteral("あんどう"), QStringLiteral("きくち"),
        QStringLiteral("こんどう"), QStringLiteral("ひらの")};
    QString text = QStringLiteral("[名簿]\r\n");
    for (int i = 0; i < kChildren; ++i) {
        text += QStringLiteral("%1=%2　みなと\r\n").arg(i + 1).arg(kNames[i]);
    }
    QFile file(folder + QLatin1Char('/') + Module1::kClassListFile);
    return file.open(QIODevice::WriteOnly) &&
           file.write(Module1::EncodeCp932(text).value_or(QByteArray())) > 0;
}

} // namespace

int main(int argc, char** argv) {
    return Bench::RunShippedOpenings(
        argc, argv,
        {Bench::ButtonOpening("name chooser", Toolkit::kStartScreen, QStringLiteral("Command3"),
                              Toolkit::kNameChooser, false)},
        WriteClassList);
}
