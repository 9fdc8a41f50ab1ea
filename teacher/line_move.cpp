#include "teacher/line_move.h"

#include "files/cp932.h"
#include "records/class_summary.h"
#include "records/grade_parse.h"
#include "records/record_moves.h"
#include "settings/settings_state.h"
#include "teacher/desk_controls.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace Teacher {

namespace {

const QString kTitle = QStringLiteral("せいせきを うつす");

void Tell(const QString& text) {
    Toolkit::MsgBox(text, Toolkit::MsgStyle::OkOnly, kTitle);
}

// 「2026/10/02　たしざん　５まで　90てん」, or the line as it stands when it reads as none.
QString Shown(const QByteArray& bytes) {
    const QString text = Module1::DecodeCp932(bytes);
    const std::optional<Module1::GradeLine> line = Module1::ParseGradeLine(text);
    if (!line || !line->Date().isValid()) {
        return text;
    }
    return line->Date().toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("　") +
           line->Title() + QStringLiteral("　") + line->Result();
}

} // namespace

LineMove::LineMove(QWidget* parent, const Module1::ClassMember& child,
                   const std::vector<Module1::ClassMember>& members)
    : QDialog(parent), child_(child) {
    setObjectName(QStringLiteral("LineMove"));
    setWindowTitle(kTitle);
    setFont(Toolkit::ProportionalGothic(10));
    for (const Module1::ClassMember& member : members) {
        if (member.number != child.number) {
            others_.push_back(member);
        }
    }
    about_ = new QLabel(this);
    about_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List_lines"));
    list_->setAccessibleName(QStringLiteral("うつす行"));
    about_->setBuddy(list_);
    to_ = new QComboBox(this);
    to_->setObjectName(QStringLiteral("Combo_to"));
    for (const Module1::ClassMember& member : others_) {
        to_->addItem(Module1::ChildLabel(member));
    }
    auto* move = DeskButton(this, QStringLiteral("うつす(&M)"), "Command_move",
                            QStringLiteral("えらんだ行を うつす"), 10);
    auto* close = DeskButton(this, QStringLiteral("とじる(&C)"), "Command_close",
                             QStringLiteral("とじる"), 10);
    connect(move, &QPushButton::clicked, this, &LineMove::Move);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* target = new QHBoxLayout;
    target->addWidget(Caption(this, QStringLiteral("うつす さき(&T)"), to_));
    target->addWidget(to_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(move);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about_);
    layout->addWidget(list_, 1);
    layout->addLayout(target);
    layout->addLayout(buttons);
    resize(560, 420);
    Fill();
}

void LineMove::Fill() {
    lines_ = Module1::RecordLinesOf(Module1::AppDir, child_.number);
    about_->setText(QStringLiteral("%1 の せいせき（このフォルダの きろく）から、ほかの子のものを "
                                   "えらんで うつします。seiseki.txt は かわりません。")
                        .arg(Module1::ChildLabel(child_)));
    list_->clear();
    // The newest first: a wrong line is most often today's.
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        auto* item = new QListWidgetItem(Shown(lines_[i]), list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }
}

bool LineMove::Move() {
    QList<int> chosen;
    QList<QByteArray> expected;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->checkState() == Qt::Checked) {
            const int at = item->data(Qt::UserRole).toInt();
            chosen << at;
            expected << lines_.value(at);
        }
    }
    if (chosen.isEmpty() || to_->currentIndex() < 0) {
        Tell(QStringLiteral("うつす行に チェックを つけて、うつす さきの子を えらんでください。"));
        return false;
    }
    const Module1::ClassMember& to = others_[static_cast<std::size_t>(to_->currentIndex())];
    if (Toolkit::MsgBox(QStringLiteral("%1行を、%2さんの せいせきから %3さんの せいせきへ "
                                       "うつします。よろしいですか？")
                            .arg(chosen.size())
                            .arg(child_.name, to.name),
                        Toolkit::MsgStyle::InfoYesNo, kTitle) != Toolkit::kMsgYes) {
        return false;
    }
    switch (Module1::MoveRecordLines(Module1::AppDir, child_.number, chosen, expected, to.number)) {
    case Module1::RecordMoveResult::Ok:
        Fill();
        return true;
    case Module1::RecordMoveResult::Changed:
        Tell(QStringLiteral("せいせきが かわりました。もういちど えらんでください。"));
        Fill();
        return false;
    case Module1::RecordMoveResult::Busy:
        Tell(QStringLiteral("ほかの ところで せいせきを うつしています。すこし まってから、"
                            "もういちど うつしてください。"));
        return false;
    case Module1::RecordMoveResult::NotAllowed:
        Tell(QStringLiteral("seiseki フォルダの せいせきを うつせません。フォルダの 権限を "
                            "たしかめてください。"));
        return false;
    default:
        Tell(QStringLiteral("せいせきを うつせませんでした。なにも かわっていません。"));
        return false;
    }
}

} // namespace Teacher
