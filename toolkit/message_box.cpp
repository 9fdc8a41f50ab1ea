#include "toolkit/message_box.h"

#include "toolkit/geometry.h"
#include "toolkit/platform.h"
#include "toolkit/test_seams.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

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
    // Qt wraps a box's text at half the screen's width, which on a small screen drawn twice as
    // large is a few characters a line: the text may take three quarters of the room left to
    // windows, as much of it as its longest line needs.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics metrics(label->font());
        int longest = 0;
        for (const QString& line : shown.split(u'\n')) {
            longest = std::max(longest, metrics.horizontalAdvance(line));
        }
        const int icon = box.icon() == QMessageBox::NoIcon ? 0 : metrics.height() * 4;
        label->setMinimumWidth(
            std::max(0, std::min(longest, AvailableAreaPx().width() * 3 / 4 - icon)));
    }
    const int pressed = box.exec();
    if (pressed == QMessageBox::Yes) {
        return kMsgYes;
    }
    if (pressed == QMessageBox::No) {
        return kMsgNo;
    }
    return kMsgOk;
}

} // namespace Toolkit
