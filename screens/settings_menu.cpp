#include "screens/settings_menu.h"

#include "records/drill_log.h"
#include "records/grade_record.h"
#include "settings/class_list.h"
#include "settings/command_line.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "toolkit/colours.h"
#include "toolkit/desk_notice.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/heading.h"
#include "toolkit/platform.h"
#include "toolkit/screen_names.h"

#include <QDir>
#include <charconv>

namespace Screens {

namespace {

// The design's column holds four kinds; each kind more moves everything below the column, and
// the window's foot, down by one row.
constexpr int kKindCount = static_cast<int>(Module1::kDrillKinds.size());
constexpr int kRow = 600;
constexpr int kMoreKinds = (kKindCount - 4) * kRow;

// The design numbers the kinds' buttons Command1(0..3) and their lines Label2(0..3); a kind
// beyond them takes the next numbers that are free.
constexpr int KindButtonIndex(int kind) {
    return kind < 4 ? kind : 11 + (kind - 4);
}
constexpr int KindLineIndex(int kind) {
    return kind < 4 ? kind : SettingsMenu::kLabelCount + (kind - 4);
}
constexpr int kLineCount = SettingsMenu::kLabelCount + (kKindCount > 4 ? kKindCount - 4 : 0);

struct MenuButton {
    int index; // Command1(index)
    QString caption;
    Toolkit::BgrColor face; // 0 keeps the default button face
    int top;
    int description; // the TextLine (Label2) beside it, -1 for none
    QString descriptionText;
    QString opens;
};

constexpr int kBackIndex = 5;

// In the column from top to bottom: かず, the arithmetic kinds in the order of their table and
// メッセージ; もどる sits at the lower right.
std::vector<MenuButton> ColumnButtons() {
    std::vector<MenuButton> buttons;
    buttons.push_back({6, QStringLiteral("かず"), Toolkit::kPaleBlue, 780, 5,
                       QStringLiteral("かずの問題を設定をします。"), Toolkit::kNumberEditor});
    for (int k = 0; k < kKindCount; ++k) {
        const Module1::DrillKind& kind = Module1::kDrillKinds[static_cast<std::size_t>(k)];
        buttons.push_back({KindButtonIndex(k), kind.name.toString(), Toolkit::kPaleBlue,
                           1380 + k * kRow, KindLineIndex(k), kind.editorDescription.toString(),
                           kind.editorName.toString()});
    }
    buttons.push_back(
        {4, QStringLiteral("メッセージ"), Toolkit::kPaleYellow, 1380 + kKindCount * kRow, 4,
         QStringLiteral("先生からのメッセージを設定します。"), Toolkit::kMessageEditor});
    buttons.push_back({kBackIndex,
                       QStringLiteral("もどる"),
                       0,
                       5400 + kMoreKinds,
                       -1,
                       {},
                       Toolkit::kStartScreen});
    return buttons;
}

// The teacher's desk, above もどる in the lower right: its buttons with their descriptions to
// their left, beside the general information.
struct DeskEntry {
    int index; // Command1(index); its description is Label3(index - kButtonCount)
    QStringView caption;
    QStringView description;
    int top;
    const QString* opens;
};
constexpr std::array<DeskEntry, 3> kDeskButtons{{
    {.index = 7,
     .caption = u"せいせき",
     .description = u"成績をグラフと表で見ます。",
     .top = 4380 + kMoreKinds,
     .opens = &Toolkit::kGradeChart},
    {.index = 8,
     .caption = u"プリント",
     .description = u"プリントを印刷します。",
     .top = 4890 + kMoreKinds,
     .opens = &Toolkit::kWorksheetPrint},
    // Only while the class list has names; もどる and the red line then sit one row lower.
    // Command1(9) is the class list's own button.
    {.index = 10,
     .caption = u"クラス",
     .description = u"クラスの成績を一覧で見ます。",
     .top = 5400 + kMoreKinds,
     .opens = &Toolkit::kClassView},
}};
constexpr int kClassRow = 510;

// The design's height and one line more, for the version under the general information's heading.
constexpr int kInfoLine = 360;
constexpr int kClientHeight = 6285 + kInfoLine + kMoreKinds;
// Below the folder line; the window grows by this much while the line is shown.
constexpr QRect kRecordLine{360, 5970 + kInfoLine + kMoreKinds, 5280, 900};
constexpr int kFirstInfoLabel = 6;

} // namespace

QString ShortestSingle(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

SettingsMenu::SettingsMenu() : Toolkit::Screen(Toolkit::kSettingsMenu) {
    setWindowTitle(QStringLiteral("設定メニュー画面"));
    SetClientSizeTwips(7740, kClientHeight);

    // The heading leaves the top right to the class list's button.
    Toolkit::AddTeacherHeading(this, QStringLiteral("設定メニュー画面"),
                               QRect(240, 120, 3000, 540));
    for (int i = 0; i < kLineCount; ++i) {
        // The general information lines are blue, the descriptions black.
        const bool info = i >= kFirstInfoLabel && i < kLabelCount;
        lines_[i] = Toolkit::NewLabel(this, Toolkit::IndexedName("Label2", i), {},
                                      Toolkit::ProportionalGothic(11),
                                      info ? Toolkit::Bgr(Toolkit::kBlue) : QColor(Qt::black));
    }
    for (const MenuButton& b : ColumnButtons()) {
        auto* button =
            new Toolkit::CommandButton(this, b.caption, Toolkit::IndexedName("Command1", b.index));
        button->setFont(Toolkit::ProportionalGothic(12, true));
        if (b.face != 0) {
            button->SetFaceColor(Toolkit::Bgr(b.face));
        }
        const bool back = b.description < 0;
        Toolkit::Place(button, back ? 5880 : 360, b.top, back ? 1560 : 1800, back ? 600 : 540);
        connect(button, &QPushButton::clicked, this, [this, i = b.index] { ButtonClick(i); });
        buttons_[b.index] = button;
        if (!back) {
            // Heard with the button, as the line beside it reads.
            button->setAccessibleDescription(b.descriptionText);
            QLabel* description = TextLine(b.description);
            description->setText(b.descriptionText);
            Toolkit::Place(description, 2400, b.top, 5100, 540);
        }
    }
    for (std::size_t i = 0; i < kDeskButtons.size(); ++i) {
        const DeskEntry& d = kDeskButtons[i];
        const int index = d.index;
        auto* button = new Toolkit::CommandButton(this, d.caption.toString(),
                                                  Toolkit::IndexedName("Command1", index));
        button->setFont(Toolkit::ProportionalGothic(12, true));
        button->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleGreen));
        button->setAccessibleDescription(d.description.toString());
        Toolkit::Place(button, 5880, d.top, 1560, 450);
        QLabel* description =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label3", index - kButtonCount),
                              d.description.toString(), Toolkit::ProportionalGothic(11));
        description->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Toolkit::Place(description, 2760, d.top, 3000, 450);
        connect(button, &QPushButton::clicked, this, [this, target = *d.opens] {
            // The desk's screens may fail to load; the teacher then stays on this menu, and its
            // red line says why when the program refused the desk's module.
            if (Toolkit::Load(target) == nullptr) {
                ShowRedLine();
                return;
            }
            Toolkit::Unload(ScreenName());
            Toolkit::Show(target);
        });
        desk_[i] = button;
    }
    // At the right, under 名簿: the larger scale for a child of low vision.
    auto* display = new Toolkit::CommandButton(this, QStringLiteral("表示の大きさ"),
                                               QStringLiteral("表示ボタン"));
    display->setFont(Toolkit::ProportionalGothic(11, true));
    Toolkit::Place(display, 5880, 780, 1560, 450);
    connect(display, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kDisplaySettings);
    });
    // Under it, the teacher's password that guards this menu.
    auto* word = new Toolkit::CommandButton(this, QStringLiteral("あいことば"),
                                            QStringLiteral("あいことばボタン"));
    word->setFont(Toolkit::ProportionalGothic(11, true));
    word->setAccessibleDescription(QStringLiteral("設定をひらく あいことばを きめます。"));
    Toolkit::Place(word, 5880, 1320, 1560, 450);
    connect(word, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kTeacherWordSettings);
    });
    TextLine(6)->setText(QStringLiteral("＊＊＊ 基本情報 ＊＊＊"));
    Toolkit::Place(TextLine(6), QRect(360, 4500 + kMoreKinds, 5280, 330));
    // The version first, so that the folder line at the bottom may wrap.
    TextLine(9)->setText(QStringLiteral("バージョン ") + Module1::ProgramVersion());
    Toolkit::Place(TextLine(9), QRect(360, 4860 + kMoreKinds, 5280, 330));
    Toolkit::Place(TextLine(7), QRect(360, 4860 + kInfoLine + kMoreKinds, 5280, 330));
    TextLine(8)->setWordWrap(true);
    TextLine(8)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    recordLine_ = Toolkit::NewLabel(this, QStringLiteral("Label3"), {},
                                    Toolkit::ProportionalGothic(11), Toolkit::Bgr(Toolkit::kRed));
    Toolkit::Place(recordLine_, kRecordLine);
    recordLine_->setWordWrap(true);
    recordLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    recordLine_->hide();
    BuildClassListButton();
    // Tab reads as the menu does: down the editors, down the right column from 名簿, もどる last.
    std::vector<QWidget*> order;
    for (const MenuButton& b : ColumnButtons()) {
        if (b.index != kBackIndex) {
            order.push_back(buttons_[b.index]);
        }
    }
    order.insert(order.end(), {classList_, display, word});
    order.insert(order.end(), desk_.begin(), desk_.end());
    order.push_back(Button(kBackIndex));
    BackOnEscape(Button(kBackIndex));
    for (std::size_t i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

Toolkit::CommandButton* SettingsMenu::KindButton(int kind) const {
    return Button(KindButtonIndex(kind));
}

QLabel* SettingsMenu::KindLine(int kind) const {
    return TextLine(KindLineIndex(kind));
}

void SettingsMenu::BuildClassListButton() {
    const QString description = QStringLiteral("名簿を設定します。");
    classList_ = new Toolkit::CommandButton(this, QStringLiteral("名簿"),
                                            Toolkit::IndexedName("Command1", 9));
    classList_->setFont(Toolkit::ProportionalGothic(12, true));
    classList_->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleGreen));
    classList_->setAccessibleDescription(description);
    Toolkit::Place(classList_, 5880, 150, 1560, 450);
    QLabel* label = Toolkit::NewLabel(this, Toolkit::IndexedName("Label3", 2), description,
                                      Toolkit::ProportionalGothic(11));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Toolkit::Place(label, 3360, 150, 2400, 450);
    connect(classList_, &QPushButton::clicked, this, [this] {
        Toolkit::Unload(ScreenName());
        Toolkit::Show(Toolkit::kClassListEditor);
    });
}

namespace {

// Why grades are not being kept, told where the teacher can act on it; empty while they are.
QString GradeRecordLine() {
    switch (Module1::CheckGradeRecord()) {
    case Module1::GradeRecordState::Writable:
        // It opens, yet the last drill's line did not fit: a full disk or a quota.
        return Module1::LastDrillLineLost()
                   ? QStringLiteral("最後の成績を seiseki.txt に書き込めませんでした。"
                                    "ディスクの空きと、書き込みが許されているか確かめてください。")
                   : QString();
    case Module1::GradeRecordState::SecondName:
        return QStringLiteral("seiseki.txt に別の名前（ハードリンク）が付けられています。"
                              "次の記録のとき、新しいファイルに移して記録を続けます。");
    case Module1::GradeRecordState::Missing:
        return QStringLiteral("seiseki.txt がないため、成績は記録されません。"
                              "このフォルダに空のファイル seiseki.txt を作ってください。");
    case Module1::GradeRecordState::NotWritable:
        return QStringLiteral("seiseki.txt に書き込めないため、成績は記録されません。"
                              "ふつうのファイルで、書き込みが許されているか確かめてください。");
    }
    return {};
}

// What a hand edit of meibo.ini spoilt, for the teacher to mend in 名簿設定.
QString ClassListLine(const Module1::ClassListRead& list) {
    QString line;
    if (list.refusedLines > 0) {
        line += QStringLiteral("%1（名簿）の %2 行は、番号か名前が使えないため、はぶいています。")
                    .arg(Module1::kClassListFile)
                    .arg(list.refusedLines);
    }
    if (list.cutNames > 0) {
        line += QStringLiteral("長すぎる名前 %1 人を、%2 文字までにしています。")
                    .arg(list.cutNames)
                    .arg(Module1::kMaxNameLength);
    }
    return line.isEmpty() ? line : line + QStringLiteral("名簿設定で直してください。");
}

} // namespace

void SettingsMenu::FormLoad() {
    // The resolution the teacher knows the screen by, also when 表示の大きさ draws larger.
    const QSize screen = Toolkit::ScreenSizeDevicePx();
    const auto width = static_cast<float>(screen.width());
    const auto height = static_cast<float>(screen.height());
    TextLine(7)->setText(QStringLiteral("画面解像度  ") + ShortestSingle(width) +
                         QStringLiteral("×") + ShortestSingle(height));
    TextLine(8)->setText(QStringLiteral("実行ファイル  ") + Module1::AppDir);
    ShowRedLine();
}

void SettingsMenu::ShowRedLine() {
    const Module1::ClassListRead list = Module1::ReadClassList(Module1::AppDir);
    const bool classList = !list.members.empty();
    QStringList problems{GradeRecordLine(), Toolkit::FreshCopyLine(Module1::AppDir),
                         ClassListLine(list)};
    if (classList) {
        problems << Toolkit::ChildrenFolderLine(Module1::AppDir);
    }
    problems << Toolkit::DeskProblem();
    problems.removeAll(QString());
    const QString recordLine = problems.join(u'\n');
    recordLine_->setText(recordLine);
    recordLine_->setVisible(!recordLine.isEmpty());
    const int classRow = classList ? kClassRow : 0;
    desk_[2]->setVisible(classList);
    findChild<QLabel*>(Toolkit::IndexedName("Label3", kDeskButtons[2].index - kButtonCount))
        ->setVisible(classList);
    Toolkit::Place(Button(kBackIndex), 5880, 5400 + kMoreKinds + classRow, 1560, 600);
    // The folder goes down with もどる, so that a long path never runs into クラス's line.
    Toolkit::Place(TextLine(8), QRect(360, 5220 + kInfoLine + kMoreKinds + classRow, 5280, 720));
    // As tall as its text needs, and the window with it.
    QRect line = kRecordLine.translated(0, classRow);
    Toolkit::Place(recordLine_, line);
    if (!recordLine.isEmpty()) {
        line.setHeight(std::max(line.height(), recordLine_->heightForWidth(recordLine_->width()) *
                                                   Toolkit::TwipsPerPixelY()));
        Toolkit::Place(recordLine_, line);
    }
    SetClientSizeTwips(7740, classRow + kClientHeight + (recordLine.isEmpty() ? 0 : line.height()));
}

void SettingsMenu::ButtonClick(int index) {
    for (const MenuButton& b : ColumnButtons()) {
        if (b.index == index) {
            Toolkit::Unload(ScreenName());
            Toolkit::Show(b.opens);
            return;
        }
    }
}

} // namespace Screens
