#include "toolkit/grade_notice.h"

#include "records/child_record.h"
#include "records/drill_log.h"
#include "records/fresh_copy_notice.h"
#include "records/grade_record.h"
#include "records/record_moves.h"
#include "settings/children_folder.h"
#include "toolkit/message_box.h"

#include <QStringList>
#include <algorithm>
#include <pwd.h>
#include <vector>

namespace Toolkit {

namespace {

QString OwnerName(uid_t uid) {
    if (const passwd* account = ::getpwuid(uid)) {
        return QString::fromLocal8Bit(account->pw_name);
    }
    return QString::number(uid);
}

// "drwx------", as ls shows a folder's rights.
QString FolderRights(mode_t mode) {
    QString rights = QStringLiteral("d---------");
    const char* letters = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit) {
        if ((mode & (0400 >> bit)) != 0) {
            rights[bit + 1] = QLatin1Char(letters[bit]);
        }
    }
    if ((mode & S_ISGID) != 0) {
        rights[6] = (mode & S_IXGRP) != 0 ? QLatin1Char('s') : QLatin1Char('S');
    }
    return rights;
}

// The text on one line wherever a label wraps (a file's name, an account), unless it is wider
// than the line; the space inside it stays.
QString KeptWhole(const QString& text) {
    constexpr QChar kJoiner(0x2060); // no break on either side
    QString whole;
    for (const QChar c : text) {
        if (!whole.isEmpty()) {
            whole += kJoiner;
        }
        whole += c == u' ' ? QChar(0x00A0) : c;
    }
    return whole;
}

} // namespace

namespace {

// A move of the children's records that stays: no child's line is written while it does.
QString MovePlanLine(const QString& dataFolder) {
    if (!Module1::MovePlanStands(Module1::OpenChildrenFolder(dataFolder, false))) {
        return {};
    }
    return QStringLiteral("子どもの記録を移す途中の予定（seiseki/.idou）が残っているため、"
                          "子どもごとの記録は残りません。名簿設定を開くと続きを行います。"
                          "それでも残るときは、ほかのコンピューターで止まったままの"
                          "このプログラムを終わらせてください。");
}

QString FolderLine(const QString& dataFolder) {
    const Module1::ChildrenFolderState state = Module1::CheckChildrenFolder(dataFolder);
    const QString whose =
        QStringLiteral("（持ち主 %1、%2）").arg(OwnerName(state.owner), FolderRights(state.mode));
    switch (state.problem) {
    case Module1::ChildrenFolderProblem::None:
    case Module1::ChildrenFolderProblem::Missing:
        return {};
    case Module1::ChildrenFolderProblem::NotAFolder:
        return QStringLiteral("seiseki（子どもごとの記録のフォルダ）がフォルダではない"
                              "（リンクかファイル）ため、子どもごとの記録は残りません。"
                              "seiseki を取りのぞいてください。");
    case Module1::ChildrenFolderProblem::OtherGroup:
        return QStringLiteral("seiseki フォルダ（子どもごとの記録）がこのフォルダと別の"
                              "グループのもの") +
               whose +
               QStringLiteral("で、クラスのみんなは書き込めません。"
                              "持ち主か管理者が、このフォルダのグループにしてください。");
    case Module1::ChildrenFolderProblem::GroupCannotWrite:
        return QStringLiteral("seiseki フォルダ（子どもごとの記録）にグループが書き込めない") +
               whose +
               QStringLiteral("ため、ほかの子の記録は残りません。持ち主がもう一度プログラムを"
                              "起動するか、管理者が chmod 2775 seiseki としてください。");
    case Module1::ChildrenFolderProblem::GroupCannotRead:
        return QStringLiteral("seiseki フォルダ（子どもごとの記録）をグループが読めない") + whose +
               QStringLiteral("ため、クラスでは記録が見えません。持ち主がもう一度プログラムを"
                              "起動するか、管理者が chmod 2775 seiseki としてください。");
    case Module1::ChildrenFolderProblem::NotAllowed:
        return QStringLiteral("seiseki フォルダ（子どもごとの記録）に書き込めない") + whose +
               QStringLiteral("ため、子どもごとの記録は残りません。");
    }
    return {};
}

} // namespace

QString ChildrenFolderLine(const QString& dataFolder) {
    const QString folder = FolderLine(dataFolder);
    return folder.isEmpty() ? MovePlanLine(dataFolder) : folder;
}

QString FreshCopyLine(const QString& dataFolder) {
    const std::vector<Module1::FreshCopyNotice> notices = Module1::RecentFreshCopies(dataFolder);
    if (notices.empty()) {
        return {};
    }
    // The newest few, newest first, those of one minute and one account together; the rest
    // counted.
    constexpr std::size_t kNamed = 5;
    QStringList named;
    QStringList together;
    const auto when = [](const Module1::FreshCopyNotice& n) {
        return QStringLiteral("（%1月%2日 %3、%4）")
            .arg(n.date.month())
            .arg(n.date.day())
            .arg(n.time.toString(QStringLiteral("H:mm")),
                 KeptWhole(QStringLiteral("アカウント ") + n.account));
    };
    const std::size_t shown = std::min(notices.size(), kNamed);
    for (std::size_t i = 0; i < shown; ++i) {
        const Module1::FreshCopyNotice& notice = notices[notices.size() - 1 - i];
        together << KeptWhole(notice.record);
        const bool last = i + 1 == shown;
        const Module1::FreshCopyNotice* next = last ? nullptr : &notices[notices.size() - 2 - i];
        if (last || next->date != notice.date || next->time != notice.time ||
            next->account != notice.account) {
            named << together.join(QStringLiteral("、")) + when(notice);
            together.clear();
        }
    }
    QString line = named.join(QStringLiteral("、"));
    if (notices.size() > kNamed) {
        line += QStringLiteral("、ほか %1 件").arg(notices.size() - kNamed);
    }
    return line +
           QStringLiteral("に別の名前（ハードリンク）が付けられていたため、新しいファイルに"
                          "移して記録を続けました。別の名前のほうには、もう書き込まれません。");
}

bool GradesKept() {
    const Module1::GradeRecordState record = Module1::CheckGradeRecord();
    // A record with a second name gets a fresh copy at the next line, which lands there.
    return (record == Module1::GradeRecordState::Writable ||
            record == Module1::GradeRecordState::SecondName) &&
           Module1::ChosenChildRecordWritable() && !Module1::LastDrillLineLost();
}

bool TellIfGradeLost(bool appended) {
    if (!appended) {
        MsgBox(kGradesNotKept, MsgStyle::ErrorOk, QStringLiteral("せいせき"));
    }
    return appended;
}

} // namespace Toolkit
