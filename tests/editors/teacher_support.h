#pragma once
// What the teacher's screen tests share: the editors' starting point, typing into boxes as a
// teacher does (ASCII through key clicks, Japanese through an input method's commit) and the
// set-number line of an error box.

#include "editors/editor_screens.h"
#include "settings/startup.h"
#include "support/test_support.h"
#include "support/ui_support.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace TestSupport {

// The problem-set editors registered beside a stand-in settings menu, each test in a fresh
// folder holding the shipped settings files, loaded.
class EditorFixture {
public:
    static inline const QString kMenu = QStringLiteral("設定メニュー");

    static void RegisterScreens() {
        UseProgramStyle();
        Editors::RegisterEditorScreens();
        Toolkit::RegisterScreen(kMenu, [] { return new Toolkit::Screen(kMenu); });
    }
    void Fresh() {
        dir_ = std::make_unique<TestAppDir>();
        Module1::LoadDrillSettings();
    }
    void Clear() {
        Toolkit::UnloadAll();
        dir_.reset();
    }

private:
    std::unique_ptr<TestAppDir> dir_;
};

// Replaces the box's text by what the teacher types.
inline void TypeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    bool ascii = true;
    for (QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        QTest::keyClicks(box, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

// The end of a settings error box: two carriage returns and the line naming the set.
inline QString SetLine(int set) {
    return QStringLiteral("\r\r＊＊＊　問題番号　") + QString::number(set) +
           QStringLiteral("　＊＊＊");
}

// While alive, no file of this process may grow past limit bytes; a write beyond fails with
// EFBIG instead of raising SIGXFSZ. Only the soft limit moves, so it can be raised again.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit r{limit, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

// A refusal by a button that leaves is followed by the offer to leave without saving.
inline std::size_t BoxesAfterRefusal(bool returning) {
    return returning ? 2 : 1;
}
inline const QString kLeaveQuestion = QStringLiteral("保存しないで もどりますか？");

inline void CommitInputMethodText(QWidget* box, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(box, &commit);
}

} // namespace TestSupport
