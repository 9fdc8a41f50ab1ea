/*
 * Shows a modal box and turns the button pressed into one of the kMsg codes. When a test has set
 * an answerer, MsgBox passes it the call and returns its result without building a box. The
 * answerer is one shared static that stays set until replaced; setting an empty function brings
 * the real box back.
 */
#include "toolkit/message_box.h"

#include "toolkit/geometry.h"
#include "toolkit/test_seams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Toolkit {

namespace {
MessageBoxAnswerer& Answerer() {
    static MessageBoxAnswerer answerer;
    return answerer;
}
} // namespace

void SetMessageBoxAnswererForTesting(MessageBoxAnswerer answerer) {
    Answerer() = std::move(answerer);
}

int MsgBox(const QString& text, MsgStyle style, const QString& title) {
    if (Answerer()) {
        return Answerer()(MessageBoxCall{text, style, title});
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? kProgramTitle : title);
    QString shown = text;
    // Qt breaks plain text at line feeds, so "a\rb" is shown as two lines.
    shown.replace(QChar(u'\r'), QChar(u'\n'));
    box.setText(shown);
    // Large enough for a child to read.
    box.setFont(ProportionalGothic(13));
    switch (style) {
    case MsgStyle::OkOnly:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgStyle::ErrorOk:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgStyle::InfoYesNo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // In the children's own words, whatever language the desktop speaks.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("はい"));
        box.button(QMessageBox::No)->setText(QStringLiteral("いいえ"));
        break;
    }
    const int pressed = box.exec();
    if (pressed == QMessageBox::Yes) {
        return kMsgYes;
    }
    // Escape on a yes/no box also ends here: Qt takes its only button with the No role as the
    // escape button.
    if (pressed == QMessageBox::No) {
        return kMsgNo;
    }
    return kMsgOk;
}

} // namespace Toolkit
