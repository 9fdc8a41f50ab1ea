#include "teacher/worksheet_print.h"

#include "settings/settings_state.h"
#include "teacher/desk_controls.h"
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

WorksheetPrint::WorksheetPrint() : Toolkit::Screen(Toolkit::kWorksheetPrint) {
    setWindowTitle(QStringLiteral("プリント印刷画面"));
    SetClientSizeTwips(8400, 5400, Border::Sizable);
    setFont(Toolkit::ProportionalGothic(12));

    auto* heading =
        Toolkit::NewLabel(this, QStringLiteral("Label1"), QStringLiteral("プリントの印刷"),
                          Toolkit::ProportionalGothic(16, true));
    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("Combo_kind"));
    kind_->setAccessibleName(QStringLiteral("しゅるい"));
    for (std::int16_t code = Module1::kKindAddition; code <= Module1::kKindMultiplication; ++code) {
        kind_->addItem(Module1::KindName(code), code);
    }
    set_ = new QComboBox(this);
    set_->setObjectName(QStringLiteral("Combo_set"));
    set_->setAccessibleName(QStringLiteral("もんだい"));
    sheets_ = new QSpinBox(this);
    sheets_->setObjectName(QStringLiteral("Spin_sheets"));
    sheets_->setAccessibleName(QStringLiteral("まいすう"));
    sheets_->setRange(Worksheets::kMinSheets, Worksheets::kMaxSheets);
    sheets_->setSuffix(QStringLiteral(" まい"));
    pages_ = Toolkit::NewLabel(this, QStringLiteral("Label_pages"), {},
                               Toolkit::ProportionalGothic(11), Toolkit::Bgr(Toolkit::kNavy));
    pages_->setAccessibleName(QStringLiteral("ページ数"));
    pages_->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("しゅるい(&K)"), kind_);
    form->addRow(QStringLiteral("もんだい(&S)"), set_);
    form->addRow(QStringLiteral("まいすう(&N)"), sheets_);

    auto* preview = DeskButton(this, QStringLiteral("プレビュー・印刷(&P)"), "Command_preview",
                               QStringLiteral("プレビューと印刷"), 12);
    auto* pdf = DeskButton(this, QStringLiteral("PDFにほぞん(&D)"), "Command_pdf",
                           QStringLiteral("PDFにほぞん"), 12);
    auto* back = DeskButton(this, QStringLiteral("もどる(&B)"), "Command_back",
                            QStringLiteral("もどる"), 12);
    connect(preview, &QPushButton::clicked, this, &WorksheetPrint::Preview);
    connect(pdf, &QPushButton::clicked, this, &WorksheetPrint::SavePdf);
    connect(back, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(QStringLiteral("設定メニュー"));
    });
    const auto updatePages = [this] {
        const int n = sheets_->value();
        pages_->setText(QStringLiteral("1まいに20もん。%1まいと、こたえ %2ページ。")
                            .arg(n)
                            .arg((n + kKeysPerPage - 1) / kKeysPerPage));
    };
    connect(sheets_, &QSpinBox::valueChanged, this, updatePages);
    connect(kind_, &QComboBox::currentIndexChanged, this, &WorksheetPrint::FillSets);
    updatePages();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview);
    buttons->addWidget(pdf);
    buttons->addStretch();
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(pages_);
    layout->addStretch();
    layout->addLayout(buttons);
}

void WorksheetPrint::FormLoad() {
    FillSets();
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
    set_->setCurrentIndex(chosen);
}

std::optional<Worksheets::PrintJob> WorksheetPrint::Compose() {
    const auto code = static_cast<std::int16_t>(kind_->currentData().toInt());
    Worksheets::Composed composed =
        Worksheets::ComposePrint(code, set_->currentData().toInt(), sheets_->value());
    if (!composed.ok) {
        Toolkit::MsgBox(composed.refusal, Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
        return std::nullopt;
    }
    return std::move(composed.job);
}

void WorksheetPrint::Preview() {
    std::optional<Worksheets::PrintJob> job = Compose();
    if (!job) {
        return;
    }
    OpenPrintPreview(this, job->title, [job = std::move(*job)](QPrinter* printer) {
        PaintWorksheets(*printer, job);
    });
}

void WorksheetPrint::SavePdf() {
    std::optional<Worksheets::PrintJob> job = Compose();
    if (!job) {
        return;
    }
    const QString path =
        ChooseSaveFile(this, QStringLiteral("print.pdf"), QStringLiteral("PDF (*.pdf)"));
    if (!path.isEmpty() && !SaveWorksheetsPdf(path, *job)) {
        ReportNotSaved(path);
    }
}

} // namespace Teacher
