#include "arithmetic/arithmetic_menu.h"
#include "arithmetic/arithmetic_screens.h"
#include "toolkit/screen_names.h"

#include "arithmetic/drill_common.h"
#include "drill/numbers.h"
#include "drill/print_sheets.h"
#include "drill/problem_sets.h"
#include "drill/sheet.h"
#include "drill/squares.h"
#include "records/grade_record.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "toolkit/child_choice.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/pictures.h"
#include "toolkit/widgets.h"

#include <QPainter>

namespace Arithmetic {

namespace {

// The menu's own layout, in twips, inside its 9495 x 5745 client area.
constexpr DesignBox kLabel2{240, 120, 4800, 720, 26};
constexpr DesignBox kLabel1{6720, 150, 2520, 450, 13};
constexpr DesignBox kLabel3{6720, 600, 2520, 330, 9};
constexpr DesignBox kLabel6{240, 960, 9000, 420, 12};
constexpr DesignBox kSetPanel{240, 1365, 5580, 2790};
constexpr DesignBox kFirstSetButton{360, 1440, 660, 480, 16};
constexpr DesignBox kFirstSetTitle{1140, 1440, 4560, 480, 15};
constexpr int kSetRowStep = 540;
// The drill buttons of the right column and もどる below them; a kind with the hundred-square
// drill fits its button and the three sizes between them, the notes below the sets keeping
// clear of the column.
struct DrillButtons {
    DesignBox card, worksheet, squares, firstSize, back;
    int notesWidth;
};
constexpr DrillButtons kTwoDrills{{6060, 1440, 3000, 900, 20},
                                  {6060, 2460, 3000, 900, 20},
                                  {},
                                  {},
                                  {6060, 3540, 3000, 600, 14},
                                  9000};
constexpr DrillButtons kThreeDrills{{6060, 1380, 3000, 720, 20}, {6060, 2190, 3000, 720, 20},
                                    {6060, 3000, 3000, 720, 20}, {6060, 3780, 960, 450, 11},
                                    {6060, 4350, 3000, 600, 14}, 5700};
constexpr int kSizeStep = 1020;
constexpr DesignBox kLabel10[2] = {{240, 4260, 9000, 390, 12}, {240, 4650, 9000, 390, 12}};
constexpr DesignBox kImage1{0, 5085, 9495, 660};
constexpr int kClientWidth = 9495;
constexpr int kClientHeight = 5745;

// A warm page with the five sets on a white card, so that the light blue of the chosen button
// and the titles' colours stand out clearly.
constexpr Toolkit::BgrColor kBackgroundBgr = Toolkit::kCream;
const QColor kPanelBorder(0xF5, 0xA6, 0x23);
constexpr int kPanelBorderPx = 3;

Toolkit::CommandButton* MakeButton(QWidget* parent, const QString& caption, const QString& name,
                                   const DesignBox& box, bool bold, bool choice = false) {
    auto* button = new Toolkit::CommandButton(parent, caption, name, choice);
    button->setFont(Toolkit::ProportionalGothic(box.points, bold));
    Arrange(button, box, 100);
    return button;
}

// A long title gets a smaller face rather than losing its end.
void FitOnOneLine(QLabel* label) {
    constexpr double kSmallest = 8;
    QFont f = label->font();
    while (f.pointSizeF() > kSmallest &&
           QFontMetrics(f).horizontalAdvance(label->text()) > label->width()) {
        f.setPointSizeF(f.pointSizeF() - 1);
    }
    label->setFont(f);
}

// A strip of friendly animals, drawn once and shared by the four menus.
const Toolkit::Picture& StripPicture() {
    static const Toolkit::Picture strip = [] {
        using Toolkit::PictureId;
        constexpr PictureId ids[] = {PictureId::Crab,   PictureId::Fish,      PictureId::Rabbit,
                                     PictureId::Bear,   PictureId::Penguin,   PictureId::Cat,
                                     PictureId::Dog,    PictureId::Lion,      PictureId::Butterfly,
                                     PictureId::Flower, PictureId::Crocodile, PictureId::Sun};
        constexpr int cell = 64;
        QPixmap pix(cell * static_cast<int>(std::size(ids)) * 2, cell);
        pix.fill(Qt::transparent);
        QPainter painter(&pix);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int x = cell / 2;
        for (PictureId id : ids) {
            if (const Toolkit::Picture picture = Toolkit::GetPicture(id)) {
                painter.drawPixmap(QRect(x, 0, cell, cell), *picture);
            }
            x += cell * 2;
        }
        return std::make_shared<const QPixmap>(pix);
    }();
    return strip;
}

} // namespace

namespace {

// Label2: the kind's name with a space between its letters.
QString SpacedLetters(QStringView name) {
    QString spaced;
    for (const QChar letter : name) {
        if (!spaced.isEmpty()) {
            spaced += u' ';
        }
        spaced += letter;
    }
    return spaced;
}

} // namespace

ArithmeticMenu::ArithmeticMenu(const MenuKind& kind)
    : Toolkit::Screen(MenuScreenOfKind(kind.code)), kind_(kind) {
    setWindowTitle(Module1::KindName(kind.code));
    SetClientSizeTwips(kClientWidth, kClientHeight);
    BuildControls();
}

void ArithmeticMenu::BuildControls() {
    SetBackgroundBgr(kBackgroundBgr);
    auto* panel = new Toolkit::ShapeBox(this, Toolkit::ShapeBox::Kind::RoundedRectangle,
                                        QStringLiteral("Shape1"));
    panel->SetFill(Qt::white);
    panel->SetBorder(kPanelBorder, kPanelBorderPx);
    Arrange(panel, kSetPanel, 100);

    auto* label2 = Toolkit::NewLabel(this, QStringLiteral("Label2"), SpacedLetters(kind_.name),
                                     Toolkit::ProportionalGothic(kLabel2.points, true));
    Arrange(label2, kLabel2, 100);
    Toolkit::SetForeColor(label2, Toolkit::Bgr(Toolkit::kDarkBlue));

    auto* label1 = new Toolkit::ClickLabel(this, QStringLiteral("Label1"));
    label1->setText(QStringLiteral("ふもりんの"));
    label1->setToolTip(QStringLiteral("ここは、おすな！"));
    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label1->setFont(Toolkit::ProportionalGothic(kLabel1.points));
    Arrange(label1, kLabel1, 100);
    connect(label1, &Toolkit::ClickLabel::Clicked, this, &ArithmeticMenu::Scold);
    const struct {
        QString name;
        QString text;
        const DesignBox& box;
        Qt::Alignment alignment{};
    } notes[] = {
        {QStringLiteral("Label3"), QStringLiteral("Ｂｙ　Ｆｕｍｏｒｉｎ"), kLabel3,
         Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("Label6"),
         QStringLiteral("① １から5までのボタンをおしてもんだいをえらぶ。"), kLabel6},
        {Toolkit::IndexedName("Label10", 0), QStringLiteral("② カードかプリントのボタンをおす！"),
         kLabel10[0]},
        {Toolkit::IndexedName("Label10", 1),
         QStringLiteral("③ すうじをおしたあと、エンターをおす。"), kLabel10[1]},
    };
    const DrillButtons& buttons = kind_.squares ? kThreeDrills : kTwoDrills;
    for (const auto& note : notes) {
        DesignBox box = note.box;
        if (note.name.startsWith(u"Label10")) {
            box.width = buttons.notesWidth;
        }
        Arrange(Toolkit::NewLabel(this, note.name, note.text,
                                  Toolkit::ProportionalGothic(note.box.points), Qt::black,
                                  {.alignment = note.alignment}),
                box, 100);
    }
    BuildSetRows();

    auto* card = MakeButton(this, QStringLiteral("カード"), QStringLiteral("カードボタン"),
                            buttons.card, true);
    connect(card, &QPushButton::clicked, this, [this] { StartDrill(Drill::Card); });
    auto* worksheet = MakeButton(this, QStringLiteral("プリント"), QStringLiteral("プリントボタン"),
                                 buttons.worksheet, true);
    worksheet->setToolTip(QStringLiteral("やるの？"));
    connect(worksheet, &QPushButton::clicked, this, [this] { StartDrill(Drill::Worksheet); });
    if (kind_.squares) {
        BuildSquaresButtons(buttons.squares, buttons.firstSize);
    }
    auto* back =
        MakeButton(this, QStringLiteral("もどる"), QStringLiteral("メニュー"), buttons.back, false);
    back->setToolTip(QStringLiteral("ええっ！"));
    connect(back, &QPushButton::clicked, this, &ArithmeticMenu::BackToStart);
    BackOnEscape(back);

    auto* image1 = new Toolkit::ImageBox(this, QStringLiteral("Image1"));
    Arrange(image1, kImage1, 100);
    image1->SetPicture(StripPicture());
}

void ArithmeticMenu::BuildSetRows() {
    static const QString captions[Module1::kSetCount] = {QStringLiteral("１"), QStringLiteral("2"),
                                                         QStringLiteral("3"), QStringLiteral("4"),
                                                         QStringLiteral("5")};
    for (int i = 0; i < Module1::kSetCount; ++i) {
        const auto u = static_cast<std::size_t>(i);
        const int dy = kSetRowStep * i;
        auto* button = MakeButton(this, captions[u], Toolkit::IndexedName("Command2", i),
                                  kFirstSetButton.Moved(0, dy), true, true);
        button->setAccessibleName(Toolkit::SetButtonName(i + 1, {}));
        button->SetChosen(false);
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseSet(i); });
        setButtons_[u] = button;
        // Bold titles read better in their light colours.
        const DesignBox title = kFirstSetTitle.Moved(0, dy);
        setTitleLabels_[u] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label5", i), {},
                                               Toolkit::ProportionalGothic(title.points, true));
        Arrange(setTitleLabels_[u], title, 100);
    }
}

void ArithmeticMenu::BuildSquaresButtons(const DesignBox& squaresBox, const DesignBox& firstSize) {
    auto* squares = MakeButton(this, QStringLiteral("百ます"), QStringLiteral("百ますボタン"),
                               squaresBox, true);
    squares->setToolTip(QStringLiteral("ひゃくます けいさん"));
    connect(squares, &QPushButton::clicked, this, [this] { StartDrill(Drill::Squares); });
    for (std::size_t i = 0; i < Module1::kSquareSizes.size(); ++i) {
        const Module1::SquareSize& size = Module1::kSquareSizes[i];
        auto* button = MakeButton(this, QString::number(size.Cells()),
                                  Toolkit::IndexedName("Command_size", static_cast<int>(i)),
                                  firstSize.Moved(kSizeStep * static_cast<int>(i), 0), true, true);
        button->setAccessibleName(QString::number(size.Cells()) + QStringLiteral("ます"));
        button->setToolTip(size.withoutZeroAndOne ? QStringLiteral("0と1の ない 64ます")
                                                  : button->accessibleName());
        connect(button, &QPushButton::clicked, this, [this, i] { ChooseSize(i); });
        sizeButtons_[i] = button;
    }
}

void ArithmeticMenu::ChooseSize(std::size_t index) {
    chosenSize_ = index;
    for (std::size_t i = 0; i < sizeButtons_.size(); ++i) {
        if (sizeButtons_[i] != nullptr) {
            sizeButtons_[i]->SetChosen(i == index);
            sizeButtons_[i]->SetFaceColor(
                Toolkit::Bgr(i == index ? kChosenFaceBgr : kOtherFaceBgr));
        }
    }
}

void ArithmeticMenu::FormLoad() {
    // A teacher elsewhere may have saved new sets since this copy last read them.
    Module1::ReloadIfChanged(*Module1::SectionsOfKind(kind_.code),
                             Module1::FileNameOfKind(kind_.code));
    for (int set = 1; set <= Module1::kSetCount; ++set) {
        usable_[static_cast<std::size_t>(set)] = Module1::LoadSet(kind_.code, set);
    }
    Module1::CurrentSet = 1;
    ChooseSet(0);
    ChooseSize(0);
    for (int j = 0; j < Module1::kSetCount; ++j) {
        QLabel* title = setTitleLabels_[static_cast<std::size_t>(j)];
        title->setText(Module1::SetTitles[static_cast<std::size_t>(j + 1)]);
        FitOnOneLine(title);
        setButtons_[static_cast<std::size_t>(j)]->setAccessibleName(
            Toolkit::SetButtonName(j + 1, title->text()));
    }
}

void ArithmeticMenu::ChooseSet(int index) {
    for (std::size_t j = 0; j < Module1::kSetCount; ++j) {
        Toolkit::SetForeColor(setTitleLabels_[j], Toolkit::Bgr(kOtherTitleBgr));
        setButtons_[j]->SetFaceColor(Toolkit::Bgr(kOtherFaceBgr));
        setButtons_[j]->SetChosen(j == static_cast<std::size_t>(index));
    }
    Module1::CurrentSet = static_cast<std::int16_t>(index + 1);
    const auto u = static_cast<std::size_t>(index);
    Toolkit::SetForeColor(setTitleLabels_[u], Toolkit::Bgr(kChosenTitleBgr));
    setButtons_[u]->SetFaceColor(Toolkit::Bgr(kChosenFaceBgr));
}

void ArithmeticMenu::StartDrill(Drill drill) {
    // The child may have been forgotten while the menu stood idle.
    if (Toolkit::AskWhoFirst(ScreenName(), [this, drill] { StartDrill(drill); })) {
        return;
    }
    const int set = Module1::CurrentSet;
    if (!SetIsUsable(set)) {
        ReportUnusableSet();
        return;
    }
    const std::int16_t code = CurrentKindCode();
    if (drill == Drill::Squares) {
        const Module1::SquareSize& size = Module1::kSquareSizes[chosenSize_];
        const std::optional<Module1::Square> square =
            Module1::MakeSquare(code, Module1::RangesOfSet(set), size);
        if (!square) {
            Toolkit::MsgBox(Module1::NoSquareMessage(code, set, size.name),
                            Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
            return;
        }
        Module1::CurrentSquare = *square;
        hide();
        Toolkit::Show(Toolkit::kSquaresScreen);
        return;
    }
    Module1::MakeSheetForColumn(code, set);
    if (Module1::GenError == 1) {
        ReportGenerationError();
        return;
    }
    hide();
    Toolkit::Show(drill == Drill::Card ? CardScreenOfKind(code) : WorksheetScreenOfKind(code));
}

void ArithmeticMenu::ReportGenerationError() {
    Module1::GenError = 0;
    Module1::LogGenerationError();
    Toolkit::MsgBox(Module1::FailedSetMessage(CurrentKindCode(), Module1::CurrentSet),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

void ArithmeticMenu::ReportUnusableSet() {
    Toolkit::MsgBox(Module1::BrokenSetMessage(CurrentKindCode(), Module1::CurrentSet),
                    Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
}

void ArithmeticMenu::BackToStart() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kStartScreen);
}

void ArithmeticMenu::Scold() {
    Toolkit::MsgBox(QStringLiteral("　　　　こらぁ！"), Toolkit::MsgStyle::OkOnly,
                    QStringLiteral("だめ"));
}

void RegisterMenuScreens() {
    for (const MenuKind& kind : Module1::kDrillKinds) {
        Toolkit::RegisterScreen(MenuScreenOfKind(kind.code),
                                [&kind] { return new ArithmeticMenu(kind); });
    }
}

} // namespace Arithmetic
