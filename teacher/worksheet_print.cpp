#include "teacher/worksheet_print.h"

#include "drill/fact_grid.h"
#include "records/answer_reader.h"
#include "settings/drill_kinds.h"
#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/combo_accessible.h"
#include "teacher/desk_controls.h"
#include "teacher/fact_grid_view.h"
#include "teacher/teacher_output.h"
#include "teacher/worksheet_pages.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"
#include "toolkit/widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Teacher {

namespace {
// Two digits can be typed; more than the limit is brought back to it.
constexpr int kTypableSheets = 99;
} // namespace

WorksheetPrint::WorksheetPrint() : Toolkit::Screen(Toolkit::kWorksheetPrint) {
    setWindowTitle(QStringLiteral("プリント印刷画面"));
    SetClientSizeTwips(8400, 5400, Border::Sizable);
    setFont(Toolkit::ProportionalGothic(12));

    heading_ = Toolkit::NewLabel(this, QStringLiteral("Label1"), QStringLiteral("プリントの印刷"),
                                 Toolkit::ProportionalGothic(16, true));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("Combo_kind"));
    NameByCaption(kind_, QStringLiteral("しゅるい"));
    for (const Module1::DrillKind& kind : Module1::kDrillKinds) {
        kind_->addItem(kind.name.toString(), kind.code);
    }
    set_ = new QComboBox(this);
    set_->setObjectName(QStringLiteral("Combo_set"));
    NameByCaption(set_, QStringLiteral("もんだい"));
    who_ = new QComboBox(this);
    who_->setObjectName(QStringLiteral("Combo_who"));
    NameByCaption(who_, QStringLiteral("だれの"));
    form_ = new QComboBox(this);
    form_->setObjectName(QStringLiteral("Combo_form"));
    NameByCaption(form_, QStringLiteral("かたち"));
    sheets_ = new QSpinBox(this);
    sheets_->setObjectName(QStringLiteral("Spin_sheets"));
    sheets_->setAccessibleName(QStringLiteral("まいすう"));
    // Room for a typed number past the limit, which is then brought back to it and told.
    sheets_->setRange(Module1::kMinSheets, kTypableSheets);
    sheets_->setSuffix(QStringLiteral(" まい"));
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("Spin_number"));
    number_->setAccessibleName(QStringLiteral("ばんごう"));
    number_->setAccessibleDescription(
        QStringLiteral("おなじばんごうで、おなじもんだいのプリントができます"));
    number_->setRange(0, Module1::kMaxSheetNumber);
    number_->setSpecialValueText(QStringLiteral("あたらしく"));
    pages_ = Toolkit::NewLabel(this, QStringLiteral("Label_pages"), {},
                               Toolkit::ProportionalGothic(11), Toolkit::Bgr(Toolkit::kNavy));
    // No name of its own: a screen reader reads the text.
    pages_->setAccessibleDescription(QStringLiteral("ページ数"));
    pages_->setWordWrap(true);

    auto* form = new QFormLayout;
    fields_ = form;
    form->addRow(QStringLiteral("しゅるい(&K)"), kind_);
    form->addRow(QStringLiteral("もんだい(&S)"), set_);
    form->addRow(QStringLiteral("だれの(&W)"), who_);
    form->addRow(QStringLiteral("かたち(&F)"), form_);
    form->addRow(QStringLiteral("まいすう(&N)"), sheets_);
    form->addRow(QStringLiteral("ばんごう(&R)"), number_);

    auto* preview = DeskButton(this, QStringLiteral("プレビュー・印刷(&P)"), "Command_preview",
                               QStringLiteral("プレビュー・印刷"), 12);
    auto* pdf = DeskButton(this, QStringLiteral("PDFにほぞん(&D)"), "Command_pdf",
                           QStringLiteral("PDFにほぞん"), 12);
    auto* back = DeskButton(this, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 12);
    connect(preview, &QPushButton::clicked, this, &WorksheetPrint::Preview);
    connect(pdf, &QPushButton::clicked, this, &WorksheetPrint::SavePdf);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kSettingsMenu);
    });
    BackOnEscape(back);
    connect(sheets_, &QSpinBox::valueChanged, this, [this](int n) {
        // The limit stays told while the count stands at it.
        clamped_ = n > Module1::kMaxSheets || (clamped_ && n == Module1::kMaxSheets);
        if (n > Module1::kMaxSheets) {
            const QSignalBlocker block(sheets_);
            sheets_->setValue(Module1::kMaxSheets);
        }
        UpdatePages();
    });
    connect(number_, &QSpinBox::valueChanged, this, [this] {
        made_ = 0;
        UpdatePages();
    });
    connect(kind_, &QComboBox::currentIndexChanged, this, &WorksheetPrint::FillSets);
    connect(kind_, &QComboBox::currentIndexChanged, this, &WorksheetPrint::FillForms);
    connect(form_, &QComboBox::currentIndexChanged, this, &WorksheetPrint::UpdatePages);
    connect(set_, &QComboBox::currentIndexChanged, this, &WorksheetPrint::ShowWho);
    FillForms();
    UpdatePages();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addLayout(form);
    layout->addWidget(pages_);
    layout->addStretch();
    layout->addLayout(buttons);
}

void WorksheetPrint::FormLoad() {
    members_ = Module1::LoadClassList(Module1::AppDir);
    FillWhoChoices(who_, members_);
    FillSets();
    // Where the room is low the heading goes (the window's title says the same), and lower still
    // the notes get smaller and the rows closer, so that the fields keep their height with every
    // note shown.
    const DeskRoom room = RoomOfDesk();
    heading_->setVisible(room == DeskRoom::Roomy);
    if (room == DeskRoom::Lowest) {
        pages_->setFont(Toolkit::ProportionalGothic(10));
        fields_->setVerticalSpacing(2);
        layout()->setContentsMargins(6, 4, 6, 4);
        layout()->setSpacing(4);
    }
    FitToScreen(this);
    kind_->setFocus();
}

void WorksheetPrint::FillSets() {
    const auto code = static_cast<std::int16_t>(kind_->currentData().toInt());
    const Module1::SectionArray* sections = Module1::SectionsOfKind(code);
    const int chosen = std::max(0, set_->currentIndex());
    set_->clear();
    for (int s = 1; s <= Module1::kSetCount; ++s) {
        const std::size_t i = static_cast<std::size_t>(s - 1);
        const QString title =
            sections != nullptr && i < sections->size() && !(*sections)[i].values.isEmpty()
                ? (*sections)[i].values[0]
                : QString();
        set_->addItem(QStringLiteral("%1　%2").arg(s).arg(title), s);
    }
    set_->addItem(QStringLiteral("にがてな もんだい（こたえの きろくから）"), kHardestFacts);
    set_->setCurrentIndex(chosen);
    ShowWho();
}

bool WorksheetPrint::HardestChosen() const {
    return set_->currentIndex() >= 0 && set_->currentData().toInt() == kHardestFacts;
}

// Whose hardest facts: asked only for those sheets, which are always twenty problems.
void WorksheetPrint::ShowWho() {
    fields_->setRowVisible(who_, HardestChosen());
    form_->setEnabled(!HardestChosen() && form_->count() > 1);
    UpdatePages();
}

std::optional<Module1::PrintJob> WorksheetPrint::ComposeHardest(std::int16_t kind) {
    const int who = who_->currentData().toInt();
    const QStringList folders = Module1::AllRecordFolders(Module1::AppDir);
    // One budget for the whole class, as けいさん表 reads it.
    Module1::AnswerBudget budget;
    Module1::ReadStop stop;
    stop.deadlineMs = Module1::SteadyMs() + budget.milliseconds;
    std::vector<int> numbers;
    if (who == kWholeClass) {
        for (const Module1::ClassMember& member : members_) {
            numbers.push_back(member.number);
        }
    } else {
        numbers.push_back(who);
    }
    const std::vector<Module1::AnswerRecord> records =
        Module1::ReadAnswersOfEach(numbers, folders, budget, stop);
    std::vector<const Module1::AnswerRecord*> all;
    for (const Module1::AnswerRecord& record : records) {
        all.push_back(&record);
    }
    const std::vector<Module1::FactGrid> grids =
        Module1::SummariseFacts(all, {{}, static_cast<double>(KnownSecondsSetting())});
    std::vector<Module1::Problem> facts;
    for (const Module1::FactGrid& grid : grids) {
        if (grid.kind == kind) {
            facts = Module1::HardestFacts(grid, Module1::kProblemsPerSheet);
        }
    }
    Module1::Composed composed = Module1::ComposeFactsPrint(
        kind, facts, QStringLiteral("にがてな ") + Module1::KindName(kind), sheets_->value(),
        number_->value());
    for (const Module1::ClassMember& member : members_) {
        if (member.number == who) {
            composed.job.child = member.name;
        }
    }
    return Finish(std::move(composed));
}

// The twenty problems of every kind, and the hundred-square's sizes for the kinds that have
// the drill; the size chosen stays while the kind has them.
void WorksheetPrint::FillForms() {
    const auto code = static_cast<std::int16_t>(kind_->currentData().toInt());
    const Module1::DrillKind* kind = Module1::FindDrillKind(code);
    const int chosen = std::max(0, form_->currentIndex());
    const QSignalBlocker block(form_);
    form_->clear();
    form_->addItem(QStringLiteral("20もん"), 0);
    if (kind != nullptr && kind->squares) {
        for (const Module1::SquareSize& size : Module1::kSquareSizes) {
            form_->addItem(size.name.toString(), size.side);
        }
    }
    form_->setCurrentIndex(chosen < form_->count() ? chosen : 0);
    form_->setEnabled(!HardestChosen() && form_->count() > 1);
    UpdatePages();
}

const Module1::SquareSize* WorksheetPrint::ChosenSquare() const {
    return form_ != nullptr && !HardestChosen()
               ? Module1::FindSquareSize(form_->currentData().toInt())
               : nullptr;
}

void WorksheetPrint::UpdatePages() {
    const int n = sheets_->value();
    const Module1::SquareSize* square = ChosenSquare();
    QString text = QStringLiteral("1まいに%1。%2まいと、こたえ %3ページ。")
                       .arg(square != nullptr ? square->name.toString() : QStringLiteral("20もん"))
                       .arg(n)
                       .arg((n + kKeysPerPage - 1) / kKeysPerPage);
    if (clamped_) {
        text += QStringLiteral("\nいちどに %1まいまでです。").arg(Module1::kMaxSheets);
    }
    if (made_ > 0) {
        text += QStringLiteral("\nばんごう %1 でつくりました。おなじプリントは、このばんごうで。")
                    .arg(made_);
    }
    pages_->setText(text);
}

std::optional<Module1::PrintJob> WorksheetPrint::Compose() {
    const auto code = static_cast<std::int16_t>(kind_->currentData().toInt());
    if (HardestChosen()) {
        return ComposeHardest(code);
    }
    const Module1::SquareSize* square = ChosenSquare();
    return Finish(square != nullptr
                      ? Module1::ComposeSquaresPrint(code, set_->currentData().toInt(), *square,
                                                     sheets_->value(), number_->value())
                      : Module1::ComposePrint(code, set_->currentData().toInt(), sheets_->value(),
                                              number_->value()));
}

std::optional<Module1::PrintJob> WorksheetPrint::Finish(Module1::Composed composed) {
    if (!composed.ok) {
        Toolkit::MsgBox(composed.refusal, Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
        return std::nullopt;
    }
    made_ = composed.job.number;
    UpdatePages();
    return std::move(composed.job);
}

void WorksheetPrint::Preview() {
    std::optional<Module1::PrintJob> job = Compose();
    if (!job) {
        return;
    }
    OpenPrintPreview(this, job->title, [job = std::move(*job)](QPrinter* printer) {
        PaintWorksheets(*printer, job);
    });
}

void WorksheetPrint::SavePdf() {
    std::optional<Module1::PrintJob> job = Compose();
    if (!job) {
        return;
    }
    SaveAs(this, QStringLiteral("print.pdf"), QStringLiteral("PDF (*.pdf)"),
           [&job] { return WorksheetsPdf(*job); });
}

} // namespace Teacher
