#include "teacher/line_move.h"

#include "files/cp932.h"
#include "records/class_summary.h"
#include "records/grade_figures.h"
#include "records/grade_kinds.h"
#include "records/grade_parse.h"
#include "records/line_answers.h"
#include "records/record_moves.h"
#include "settings/settings_state.h"
#include "teacher/desk_controls.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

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

// Whether moving the line can change a best time: a hundred-square that counted for one.
bool HasBest(const QByteArray& bytes) {
    const std::optional<Module1::GradeLine> line =
        Module1::ParseGradeLine(Module1::DecodeCp932(bytes));
    return line && line->Kind() == Module1::LineKind::Squares && Module1::CountsForBestTime(*line);
}

} // namespace

LineMove::LineMove(QWidget* parent, const Module1::ClassMember& child,
                   const std::vector<Module1::ClassMember>& members)
    : QDialog(parent), child_(child), titleKinds_(Module1::AnswerKindsOfSettingsTitles()) {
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
    going_ = new QLabel(this);
    going_->setObjectName(QStringLiteral("Label_answers"));
    going_->setWordWrap(true);
    unsure_ = new QCheckBox(this);
    unsure_->setObjectName(QStringLiteral("Check_unsure"));
    unsure_->setToolTip(QStringLiteral(
        "おなじ日に、うつす行と のこす行の おなじ しゅるいの ドリルが つづいているときなど、"
        "こたえが どちらの子の ものか きめられないことが あります。"));
    unsure_->setAccessibleDescription(unsure_->toolTip());
    connect(list_, &QListWidget::itemChanged, this, &LineMove::ShowAnswers);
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
    layout->addWidget(going_);
    layout->addWidget(unsure_);
    layout->addLayout(target);
    layout->addLayout(buttons);
    Toolkit::ResizeWithinAvailableArea(this, QSize(560, 420));
    Fill();
}

void LineMove::Fill() {
    lines_ = Module1::RecordLinesOf(Module1::AppDir, child_.number);
    answers_ = Module1::AnswerLinesOf(Module1::AppDir, child_.number);
    about_->setText(QStringLiteral("%1 の せいせき（このフォルダの きろく）から、ほかの子のものを "
                                   "えらんで うつします。seiseki.txt は かわりません。")
                        .arg(Module1::ChildLabel(child_)));
    {
        const QSignalBlocker quiet(list_);
        list_->clear();
        // The newest first: a wrong line is most often today's.
        for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
            auto* item = new QListWidgetItem(Shown(lines_[i]), list_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, static_cast<int>(i));
        }
    }
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
    }
    unsure_->setChecked(false);
    ShowAnswers();
}

QList<int> LineMove::Chosen() const {
    QList<int> chosen;
    for (int row = list_->count(); row-- > 0;) {
        const QListWidgetItem* item = list_->item(row);
        if (item->checkState() == Qt::Checked) {
            chosen << item->data(Qt::UserRole).toInt();
        }
    }
    return chosen;
}

void LineMove::ShowAnswers() {
    const Module1::LinesAnswers share =
        Module1::AnswersOfLines(lines_, Chosen(), answers_, titleKinds_);
    going_->setText(QStringLiteral("いっしょに うつる こたえ：%1こ").arg(share.sure.size()));
    if (share.unsure.isEmpty()) {
        unsure_->setChecked(false);
        unsure_->setText(QStringLiteral("どちらの子の ものか わからない こたえは ありません"));
    } else {
        unsure_->setText(QStringLiteral("どちらの子の ものか わからない こたえ %1こも うつす(&A)")
                             .arg(share.unsure.size()));
    }
    unsure_->setEnabled(!share.unsure.isEmpty());
    // Heard on the list itself, where the ticking is done.
    list_->setAccessibleDescription(going_->text());
}

bool LineMove::Move() {
    const QList<int> chosen = Chosen();
    QList<QByteArray> expected;
    bool best = false;
    for (const int at : chosen) {
        expected << lines_.value(at);
        best = best || HasBest(lines_.value(at));
    }
    if (chosen.isEmpty() || to_->currentIndex() < 0) {
        Tell(QStringLiteral("うつす行に チェックを つけて、うつす さきの子を えらんでください。"));
        return false;
    }
    const Module1::ClassMember& to = others_[static_cast<std::size_t>(to_->currentIndex())];
    const Module1::LinesAnswers share =
        Module1::AnswersOfLines(lines_, chosen, answers_, titleKinds_);
    const bool withUnsure = unsure_->isChecked() && !share.unsure.isEmpty();
    QList<qsizetype> going = share.sure;
    if (withUnsure) {
        going += share.unsure;
        std::sort(going.begin(), going.end());
    }
    QList<QByteArray> answers;
    for (const qsizetype at : going) {
        answers << answers_.value(at);
    }
    QString question =
        QStringLiteral("%1行を、%2さんの せいせきから %3さんの せいせきへ うつします。")
            .arg(chosen.size())
            .arg(child_.name, to.name);
    if (!answers.isEmpty()) {
        question +=
            QStringLiteral("ドリルの こたえ %1こも いっしょに うつします").arg(answers.size());
        question += withUnsure
                        ? QStringLiteral("（どちらの子の ものか わからない %1こを ふくみます）。")
                              .arg(share.unsure.size())
                        : QStringLiteral("。");
    }
    if (!withUnsure && !share.unsure.isEmpty()) {
        question += QStringLiteral("どちらの子の ものか わからない こたえ %1こは のこします。")
                        .arg(share.unsure.size());
    }
    if (best) {
        question += QStringLiteral("百ますの じこベストも、うつした あとの きろくで なおします。");
    }
    question += QStringLiteral("よろしいですか？");
    if (Toolkit::MsgBox(question, Toolkit::MsgStyle::InfoYesNo, kTitle) != Toolkit::kMsgYes) {
        return false;
    }
    switch (Module1::MoveRecordLines(Module1::AppDir, child_.number, chosen, expected, to.number,
                                     {withUnsure, answers})) {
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
