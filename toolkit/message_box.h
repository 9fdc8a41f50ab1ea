#pragma once
// The one way screens show a message box. Line breaks in texts are single carriage returns.

#include <QString>
#include <functional>

namespace Toolkit {

enum class MsgStyle { OkOnly, ErrorOk, InfoYesNo };

inline constexpr int kMsgOk = 1;
inline constexpr int kMsgYes = 6;
inline constexpr int kMsgNo = 7;

// The caption of a message box that has no title of its own.
inline const QString kProgramTitle = QStringLiteral("ふもりんさんすう");

struct MessageBoxCall {
    QString text; // as the screen passed it, carriage returns included
    MsgStyle style;
    QString title; // empty when the screen gave none
};

// Shows the box and returns the button pressed (kMsgOk, kMsgYes or kMsgNo).
int MsgBox(const QString& text, MsgStyle style = MsgStyle::OkOnly, const QString& title = {});

// Tests answer boxes without showing them (SetMessageBoxAnswererForTesting).
using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;

} // namespace Toolkit
