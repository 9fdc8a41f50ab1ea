#include "screens/start_screen.h"
#include "screens/teacher_word_screens.h"

#include "drill/sheet.h"
#include "files/cp932.h"
#include "files/whole_file.h"
#include "records/child_record.h"
#include "records/grade_record.h"
#include "records/record_moves.h"
#include "settings/data_folder.h"
#include "settings/drill_kinds.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "settings/startup.h"
#include "settings/teacher_word.h"
#include "toolkit/child_choice.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/grade_notice.h"
#include "toolkit/grade_viewer.h"
#include "toolkit/idle_watch.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen_names.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace Screens {

namespace {

// The menu: かず, then a button for each arithmetic kind, in the order of the table of kinds.
constexpr int kMenuButtonCount = static_cast<int>(Module1::kDrillKinds.size()) + 1;
constexpr int kCommand2Left = 600, kCommand2Top = 1830, kCommand2Step = 660;
constexpr int kCommand2Width = 2460, kCommand2Height = 570;
// The screen was laid out for four kinds; each kind more lengthens the menu panel, and moves
// what lies below it, by one button's step.
constexpr int kMoreKinds = (kMenuButtonCount - 5) * kCommand2Step;

// Menu panel on the left, message panel on the right, each a soft shadow under a framed panel.
constexpr QRect kMenuShadow{315, 1275, 3180, 4680 + kMoreKinds};
constexpr QRect kMenuPanel{240, 1200, 3180, 4680 + kMoreKinds};
constexpr QRect kMessageShadow{3735, 1275, 5610, 3180};
constexpr QRect kMessagePanel{3660, 1200, 5610, 3180};
const QColor kMenuFill(0xFF, 0xF6, 0xDC);
const QColor kMenuBorder(0xF5, 0xA6, 0x23);
const QColor kMessageFill(0xFF, 0xFF, 0xFF);
const QColor kMessageBorder(0x7E, 0xC8, 0xF0);

constexpr QRect kLabel1{300, 60, 1950, 360};
constexpr QRect kLabel2{240, 420, 5880, 600};
constexpr QRect kLabel3{6300, 690, 2850, 330};

constexpr QRect kMenuHeading{420, 1320, 2820, 420};
constexpr QRect kCommand1{600, 5220 + kMoreKinds, 1110, 510};
constexpr QRect kQuit{1860, 5220 + kMoreKinds, 1200, 510};

constexpr QRect kDate{3840, 1320, 5250, 390};
constexpr QRect kMessageTitle{3840, 1740, 5250, 450};
constexpr QRect kMessageBody{3840, 2250, 5250, 2010};
// While the results are not being kept the message gives up its last lines to say so.
constexpr QRect kNotKeptNotice{3840, 3900, 5250, 360};
constexpr QRect kShortMessageBody{3840, 2250, 5250, 1590};
// With a class list who is practising takes the panel's foot, large, above the notice.
// The message keeps room for three lines, or two above the notice as well.
constexpr QRect kMessageBodyAboveChild{3840, 2250, 5250, 1080};
constexpr QRect kMessageBodyAboveBoth{3840, 2250, 5250, 780};
constexpr QRect kChildPanel{3780, 3330, 5370, 990};
constexpr int kChildAboveNoticeTop = 3030;
constexpr QRect kNoticeBelowChild{3840, 4020, 5250, 300};
// Inside the child's panel: the number, the name below it (the two set in the panel's middle by
// their faces' heights), the button beside them.
constexpr QRect kChildNumber{3900, 3390, 3930, 330};
constexpr QRect kChildName{3900, 3720, 3930, 510};
constexpr QRect kChildButton{7920, 3465, 1140, 720};
constexpr int kChildBorderPx = 2;
constexpr double kNumberPoints = 16;
constexpr double kLargestNamePoints = 22;
constexpr double kSmallestNamePoints = 12;
// A title too long for its line is set smaller down to this, then drawn narrower.
constexpr double kTitlePoints = 16;
constexpr double kSmallestTitlePoints = 12;
// The message box's margin around its text, as Qt draws it at the design size.
constexpr double kMessageMarginPx = 4;
const QColor kChildFill(0xFF, 0xEE, 0xF0);
const QColor kChildBorder(0xF0, 0x8C, 0xA0);
const QColor kChildNameColour(0xC0, 0x39, 0x2B);

constexpr QRect kLabel4{3660, 4500, 3150, 330};
constexpr QRect kImage5{4755, 4860, 960, 960};

// Button 0 is かず; button i opens the menu of kind i - 1.
const Module1::DrillKind* KindOfButton(int index) {
    return index > 0 ? &Module1::kDrillKinds[static_cast<std::size_t>(index - 1)] : nullptr;
}
QString MenuCaption(int index) {
    const Module1::DrillKind* kind = KindOfButton(index);
    return kind != nullptr ? kind->name.toString() : QStringLiteral("か ず");
}
Toolkit::BgrColor MenuFace(int index) {
    const Module1::DrillKind* kind = KindOfButton(index);
    return kind != nullptr ? Toolkit::BgrColor(kind->menuFace) : Toolkit::kLightYellow;
}
QString MenuScreen(int index) {
    const Module1::DrillKind* kind = KindOfButton(index);
    return kind != nullptr ? kind->name.toString() : Toolkit::kNumberMenu;
}
constexpr Toolkit::BgrColor kQuitFaceBgr = Toolkit::kSalmon;

struct Decoration {
    QRect place;
    Toolkit::PictureId picture;
};
constexpr std::array<Decoration, 5> kImage1{{
    {{6210, 90, 510, 510}, Toolkit::PictureId::Sun},
    {{6810, 90, 510, 510}, Toolkit::PictureId::Rainbow},
    {{7410, 90, 510, 510}, Toolkit::PictureId::Balloon},
    {{8010, 90, 510, 510}, Toolkit::PictureId::Star},
    {{8610, 90, 510, 510}, Toolkit::PictureId::Butterfly},
}};
// Standing on the grass along the bottom edge.
constexpr std::array<Decoration, 6> kImage4{{
    {{600, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Carnation},
    {{2100, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Rabbit},
    {{3600, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Flower},
    {{5100, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Dog},
    {{6600, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Cat},
    {{8100, 6090 + kMoreKinds, 600, 600}, Toolkit::PictureId::Carnation},
}};
constexpr Decoration kImage2{{7110, 4650, 960, 960}, Toolkit::PictureId::Bear};
constexpr Decoration kImage3{{8220, 4650, 960, 960}, Toolkit::PictureId::Penguin};

const QString kViewerNotice = QStringLiteral(
    "［ＯＫ］ をおすと、せいせきがみれます。みたら、みぎうえの［×］をクリックしてとじてね！");
const QString kViewerEnded = QStringLiteral("プロセスは終了しました。");
const QString kErrorTitle = QStringLiteral("エラー");
// Years of a class's drills; the window to read them in is no editor for more.
constexpr qsizetype kLargestRecordToRead = 16 * 1024 * 1024;
const QString kChooseName = QStringLiteral("なまえを えらんでね");

Toolkit::ImageBox* MakeDecoration(QWidget* parent, const QString& name, const Decoration& d) {
    auto* image = new Toolkit::ImageBox(parent, name);
    Toolkit::Place(image, d.place);
    return image;
}

// Message bodies may hold CR LF or lone CR line breaks; the text box wants LF.
QString DisplayLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

// Painted straight onto the screen: a cached copy would hold a megabyte for the life of the
// program to spare repainting small areas.
void PaintBackground(QPainter& p, QSize size) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0.0, QColor(0x9E, 0xD8, 0xFF));
    sky.setColorAt(0.85, QColor(0xF0, 0xFA, 0xFF));
    p.fillRect(QRect(QPoint(0, 0), size), sky);
    // A cloud drifting beside the title.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    const QPointF cloud(w * 0.73, h * 0.15);
    p.drawEllipse(cloud, 30, 11);
    p.drawEllipse(cloud + QPointF(20, -7), 19, 12);
    p.drawEllipse(cloud + QPointF(-20, -3), 15, 9);
    // Rolling grass along the bottom.
    const qreal top = h - 64;
    QPainterPath hills(QPointF(0, h));
    hills.lineTo(0, top + 10);
    hills.cubicTo(w * 0.2, top - 8, w * 0.35, top + 16, w * 0.5, top + 6);
    hills.cubicTo(w * 0.68, top - 6, w * 0.82, top + 14, w, top + 2);
    hills.lineTo(w, h);
    hills.closeSubpath();
    QLinearGradient grass(0, top, 0, h);
    grass.setColorAt(0.0, QColor(0xA8, 0xE0, 0x7E));
    grass.setColorAt(1.0, QColor(0x6F, 0xBF, 0x4F));
    p.fillPath(hills, grass);
}

// Read while the whole window is being made, to be ready for its first paint.
void ReadShownPicturesAhead() {
    std::vector<Toolkit::PictureId> shown;
    for (const auto& d : kImage1) {
        shown.push_back(d.picture);
    }
    for (const auto& d : kImage4) {
        shown.push_back(d.picture);
    }
    shown.insert(shown.end(), {kImage2.picture, kImage3.picture, Toolkit::PictureId::GradeBook});
    Toolkit::ReadPicturesAhead(shown);
}

// The largest size from largest down to smallest points (both scaled as the screen was fitted)
// at which the label's text fits its width.
void FitFaceToWidth(QLabel* label, double largest, double smallest) {
    const auto* screen = qobject_cast<const Toolkit::Screen*>(label->window());
    const double fit = screen != nullptr ? screen->FitScale() : 1.0;
    QFont font = label->font();
    font.setPointSizeF(largest * fit);
    while (font.pointSizeF() - 1 >= smallest * fit &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPointSizeF(font.pointSizeF() - 1);
    }
    label->setFont(font);
}

} // namespace

QString StartDateText(const QDate& date) {
    static const QString kWeekdays = QStringLiteral("月火水木金土日"); // Monday is 1
    return QStringLiteral("%1年 %2月 %3日 %4ようび")
        .arg(date.year())
        .arg(date.month())
        .arg(date.day())
        .arg(kWeekdays.at(date.dayOfWeek() - 1));
}

StartScreen::StartScreen() : Toolkit::Screen(Toolkit::kStartScreen) {
    ReadShownPicturesAhead();
    setWindowTitle(QStringLiteral("ふもりんさんすう"));
    // Kept in the task bar and the window list: it is the program's main window, and a child
    // whose start screen got covered (by the grade viewer, say) must be able to find it again.
    SetClientSizeTwips(9510, 6840 + kMoreKinds);
    setFont(Toolkit::ProportionalGothic(12));
    BuildFrames();
    // Made before the drills, hidden until a class list has names: Tab then starts with who is
    // practising.
    BuildChild();
    BuildTitle();
    BuildMenu();
    BuildMessage();
    BuildGrade();
    BuildDecorations();
}

void StartScreen::BuildFrames() {
    const QColor shadow(0, 0, 0, 40);
    Toolkit::NewPanel(this, QStringLiteral("Shape1(0)"), kMenuShadow, shadow, Qt::transparent, 0);
    Toolkit::NewPanel(this, QStringLiteral("Shape1(1)"), kMenuPanel, kMenuFill, kMenuBorder, 3);
    Toolkit::NewPanel(this, QStringLiteral("Shape1(2)"), kMessageShadow, shadow, Qt::transparent,
                      0);
    Toolkit::NewPanel(this, QStringLiteral("Shape1(3)"), kMessagePanel, kMessageFill,
                      kMessageBorder, 3);
}

void StartScreen::BuildTitle() {
    titleLabel_ = new Toolkit::ClickLabel(this, QStringLiteral("Label1"));
    titleLabel_->setText(QStringLiteral("ふもりんの"));
    titleLabel_->setToolTip(QStringLiteral("ここは、おすな！"));
    titleLabel_->setFont(Toolkit::ProportionalGothic(14, true));
    Toolkit::SetForeColor(titleLabel_, QColor(0x8E, 0x44, 0xAD));
    Toolkit::Place(titleLabel_, kLabel1);
    connect(titleLabel_, &Toolkit::ClickLabel::Clicked, this, &StartScreen::TitleClick);

    Toolkit::NewLabel(this, QStringLiteral("Label2"), QStringLiteral("さんすうのおべんきょう！　"),
                      Toolkit::ProportionalGothic(22, true), QColor(0xD0, 0x50, 0x20),
                      {.twips = kLabel2});
    Toolkit::NewLabel(this, QStringLiteral("Label3"), QStringLiteral("Ｂｙ　Ｆｕｍｏｒｉｎ"),
                      Toolkit::ProportionalGothic(11, false), QColor(0x40, 0x40, 0x60),
                      {.twips = kLabel3})
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void StartScreen::BuildMenu() {
    headings_[1] = Toolkit::NewLabel(this, QStringLiteral("Label9(1)"), QStringLiteral(" メニュ－"),
                                     Toolkit::ProportionalGothic(16, true),
                                     QColor(0x2E, 0x7D, 0x32), {.twips = kMenuHeading});
    for (int i = 0; i < kMenuButtonCount; ++i) {
        auto* button =
            new Toolkit::CommandButton(this, MenuCaption(i), Toolkit::IndexedName("Command2", i));
        button->SetFaceColor(Toolkit::Bgr(MenuFace(i)));
        button->setFont(Toolkit::ProportionalGothic(18, true));
        Toolkit::Place(button, kCommand2Left, kCommand2Top + i * kCommand2Step, kCommand2Width,
                       kCommand2Height);
        connect(button, &QPushButton::clicked, this, [this, i] { MenuButtonClick(i); });
        menuButtons_.push_back(button);
    }
    settingsButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("設定"), QStringLiteral("Command1"));
    settingsButton_->setFont(Toolkit::ProportionalGothic(12));
    Toolkit::Place(settingsButton_, kCommand1);
    connect(settingsButton_, &QPushButton::clicked, this, &StartScreen::SettingsButtonClick);

    quitButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("やめる"), QStringLiteral("やめる"));
    quitButton_->SetFaceColor(Toolkit::Bgr(kQuitFaceBgr));
    quitButton_->setToolTip(QStringLiteral("ええっ！"));
    quitButton_->setFont(Toolkit::ProportionalGothic(12, true));
    Toolkit::Place(quitButton_, kQuit);
    connect(quitButton_, &QPushButton::clicked, this, &StartScreen::QuitClick);
}

void StartScreen::BuildMessage() {
    // The date is for reading only; a child who clicks into it cannot change it.
    date_ = new Toolkit::TextBox(this, QStringLiteral("Text2(0)"));
    date_->setFrame(false);
    date_->SetLocked(true);
    date_->setFont(Toolkit::ProportionalGothic(13));
    date_->setAccessibleName(QStringLiteral("きょうのひづけ"));
    Toolkit::SetBackColor(date_, kMessageFill);
    Toolkit::Place(date_, kDate);

    headings_[0] = Toolkit::NewLabel(this, QStringLiteral("Label9(0)"), QString(),
                                     Toolkit::ProportionalGothic(kTitlePoints, true),
                                     QColor(0x15, 0x65, 0xC0), {.twips = kMessageTitle});
    // A long title is shown whole, smaller and then narrower, never cut at the panel's edge.
    Toolkit::KeepTextInSight(headings_[0], Toolkit::Fit::Narrow);

    message_ = new QPlainTextEdit(this);
    message_->setObjectName(QStringLiteral("Text1"));
    message_->setReadOnly(true);
    message_->setFrameShape(QFrame::NoFrame);
    message_->setFont(Toolkit::ProportionalGothic(14));
    message_->setAccessibleName(QStringLiteral("せんせいからのメッセージ"));
    Toolkit::SetBackColor(message_, kMessageFill);
    Toolkit::SetBackColor(message_->viewport(), kMessageFill);
    Toolkit::Place(message_, kMessageBody);
}

void StartScreen::BuildGrade() {
    gradeNotice_ = Toolkit::NewLabel(this, QStringLiteral("Label4"), QStringLiteral("せいせき"),
                                     Toolkit::ProportionalGothic(12, true),
                                     QColor(0x5D, 0x40, 0x37), {.twips = kLabel4});
    gradeNotice_->setAlignment(Qt::AlignCenter);
    gradeNotice_->setAccessibleDescription(QStringLiteral("せいせきをみたあとのおしらせ"));

    gradePicture_ = new Toolkit::ImageBox(this, QStringLiteral("Image5"));
    gradePicture_->setAccessibleName(QStringLiteral("せいせき"));
    gradePicture_->setAccessibleDescription(QStringLiteral("おすと せいせきが みれます"));
    gradePicture_->setCursor(Qt::PointingHandCursor);
    gradePicture_->SetPressable(true);
    Toolkit::Place(gradePicture_, kImage5);
    connect(gradePicture_, &Toolkit::ImageBox::Clicked, this, &StartScreen::GradePictureClick);
}

void StartScreen::BuildDecorations() {
    for (std::size_t i = 0; i < kImage1.size(); ++i) {
        MakeDecoration(this, Toolkit::IndexedName("Image1", static_cast<int>(i)), kImage1[i]);
    }
    for (std::size_t i = 0; i < kImage4.size(); ++i) {
        MakeDecoration(this, Toolkit::IndexedName("Image4", static_cast<int>(i)), kImage4[i]);
    }
    MakeDecoration(this, QStringLiteral("Image2"), kImage2);
    MakeDecoration(this, QStringLiteral("Image3"), kImage3);
}

// Drawing a picture whose file is missing, from the emoji font, is the slowest part of a start,
// so unless the pictures were read in time the screen paints its buttons and message first and
// the pictures follow at the next turn.
void StartScreen::DrawPictures() {
    const auto set = [this](const QString& name, const Decoration& d) {
        findChild<Toolkit::ImageBox*>(name)->SetPicture(Toolkit::GetPicture(d.picture));
    };
    for (std::size_t i = 0; i < kImage1.size(); ++i) {
        set(QStringLiteral("Image1(%1)").arg(i), kImage1[i]);
    }
    for (std::size_t i = 0; i < kImage4.size(); ++i) {
        set(QStringLiteral("Image4(%1)").arg(i), kImage4[i]);
    }
    set(QStringLiteral("Image2"), kImage2);
    set(QStringLiteral("Image3"), kImage3);
    gradePicture_->SetPicture(Toolkit::GetPicture(Toolkit::PictureId::GradeBook));
}

void StartScreen::FormLoad() {
    Module1::FixAppDir(Toolkit::ExecutableDir());
    Module1::GenError = 0;
    Module1::LoadMessageSettings();
    ShowMessageAndDate();
    Module1::LoadDrillSettings();
    // A move of the children's records that a kill cut short, on this machine or another.
    Module1::RecordsWritable(Module1::AppDir, 0);
    ShowGradesNotice();
}

void StartScreen::FormActivate() {
    // A message another teacher saved meanwhile; an unchanged msg.ini is not read again.
    Module1::ReloadIfChanged(Module1::MsgSections, QStringLiteral("msg.ini"));
    ShowMessageAndDate();
    // Every drill starts from here, so the child learns before the next one whether it counts.
    ShowGradesNotice();
    ShowChild();
    DrawPicturesWhenRead(false);
}

void StartScreen::ShowMessageAndDate() {
    // A msg.ini without its two texts shows an empty message rather than failing.
    message_->setPlainText(DisplayLines(Module1::MessageBody()));
    headings_[0]->setText(Module1::MessageTitle());
    FitFaceToWidth(headings_[0], kTitlePoints, kSmallestTitlePoints);
    date_->setText(StartDateText(Module1::Today()));
    Module1::ScreenWidthPx =
        Module1::ScreenWidthFromTwips(Toolkit::ScreenWidthTwips(), Toolkit::TwipsPerPixelX());
}

void StartScreen::ShowGradesNotice() {
    const bool kept = Toolkit::GradesKept();
    if (kept && notKeptNotice_ == nullptr) {
        return;
    }
    // Made the first time it is needed: until then the message has all of its panel.
    if (notKeptNotice_ == nullptr) {
        notKeptNotice_ = Toolkit::NewLabel(
            this, QStringLiteral("Label5"), Toolkit::kGradesNotKept,
            Toolkit::ProportionalGothic(12, true), Toolkit::Bgr(Toolkit::kRed),
            {.twips = kNotKeptNotice, .alignment = Qt::AlignLeft | Qt::AlignVCenter});
        notKeptNotice_->setAccessibleDescription(QStringLiteral("せいせきの おしらせ"));
    }
    notKeptNotice_->setVisible(!kept);
    LayOutMessageFoot();
}

void StartScreen::ClosedByCloseBox() {
    Toolkit::EndProgram();
}

void StartScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBackground(painter, size());
    DrawPicturesWhenRead(true);
}

void StartScreen::DrawPicturesWhenRead(bool painting) {
    if (picturesDrawn_) {
        return;
    }
    // Set before the first paint, they are drawn with it; set while it is under way, they would
    // cost a second one.
    if (Toolkit::PicturesReadAheadReady()) {
        picturesDrawn_ = true;
        DrawPictures();
    } else if (painting) {
        picturesDrawn_ = true;
        QTimer::singleShot(0, this, &StartScreen::DrawPictures);
    }
}

void StartScreen::MenuButtonClick(int index) {
    const QString menu = MenuScreen(index);
    if (Toolkit::AskWhoFirst(Toolkit::kStartScreen, [menu] { Toolkit::Show(menu); })) {
        return;
    }
    Toolkit::Hide(Toolkit::kStartScreen);
    Toolkit::Show(menu);
}

void StartScreen::BuildChild() {
    childPanel_ = Toolkit::NewPanel(this, QStringLiteral("Shape2"), kChildPanel, kChildFill,
                                    kChildBorder, kChildBorderPx);
    childNumber_ = Toolkit::NewLabel(this, QStringLiteral("Label11"), {},
                                     Toolkit::ProportionalGothic(kNumberPoints, true),
                                     QColor(0x5D, 0x40, 0x37), {.twips = kChildNumber});
    // The name's label says the number too (「5ばん　おかだ　みなとさん」).
    Toolkit::HideFromScreenReader(childNumber_);
    childLabel_ = Toolkit::NewLabel(this, QStringLiteral("Label10"), {},
                                    Toolkit::ProportionalGothic(kLargestNamePoints, true),
                                    kChildNameColour, {.twips = kChildName});
    childLabel_->setAccessibleDescription(QStringLiteral("いま れんしゅうしている ひと"));
    chooseButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("えらぶ"), QStringLiteral("Command3"));
    chooseButton_->setAccessibleName(QStringLiteral("なまえを えらぶ"));
    chooseButton_->SetFaceColor(Toolkit::Bgr(Toolkit::kPink));
    endButton_ =
        new Toolkit::CommandButton(this, QStringLiteral("おわり"), QStringLiteral("Command_end"));
    endButton_->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleOrange));
    endButton_->setToolTip(QStringLiteral("つぎの ひとに かわるよ"));
    for (Toolkit::CommandButton* button : {chooseButton_, endButton_}) {
        button->setFont(Toolkit::ProportionalGothic(14, true));
        Toolkit::Place(button, kChildButton);
    }
    connect(chooseButton_, &QPushButton::clicked, this, &StartScreen::ChooseClick);
    connect(endButton_, &QPushButton::clicked, this, &StartScreen::EndClick);
    for (QWidget* w : {static_cast<QWidget*>(childPanel_), static_cast<QWidget*>(childNumber_),
                       static_cast<QWidget*>(childLabel_), static_cast<QWidget*>(chooseButton_),
                       static_cast<QWidget*>(endButton_)}) {
        w->hide();
    }
}

void StartScreen::ShowChild() {
    // Read at every return, so that a list the teacher just saved is in use at once.
    classList_ = Module1::LoadClassList(Module1::AppDir);
    Module1::KeepChosenChildIn(classList_);
    const bool withList = !classList_.empty();
    if (idle_ == nullptr && withList) {
        idle_ = new Toolkit::IdleWatch(this, [this] { ForgetWhenIdle(); });
    }
    if (idle_ != nullptr) {
        idle_->SetLimitMs(withList ? qint64{Module1::LoadForgetMinutes(Module1::AppDir)} * 60000
                                   : 0);
    }
    const Module1::ClassMember* child = Module1::FindChosenChild(classList_);
    for (QWidget* w : {static_cast<QWidget*>(childPanel_), static_cast<QWidget*>(childNumber_),
                       static_cast<QWidget*>(childLabel_)}) {
        w->setVisible(withList);
    }
    const bool wasChosen = endButton_->isVisibleTo(this);
    chooseButton_->setVisible(withList && child == nullptr);
    endButton_->setVisible(withList && child != nullptr);
    LayOutMessageFoot();
    // Just chosen, the child goes on to a drill; just forgotten, the next one is asked.
    if (withList && wasChosen != (child != nullptr)) {
        (child != nullptr ? static_cast<QWidget*>(menuButtons_[0]) : chooseButton_)
            ->setFocus(Qt::OtherFocusReason);
    }
    if (child != nullptr) {
        childNumber_->setText(QString::number(child->number) + QStringLiteral("ばん"));
        childLabel_->setText(child->name + QStringLiteral("さん"));
        childLabel_->setAccessibleName(Module1::ChildCaption(*child));
        endButton_->setAccessibleName(QStringLiteral("おわり"));
        endButton_->setAccessibleDescription(Module1::ChildCaption(*child) +
                                             QStringLiteral("の れんしゅうを おわって、"
                                                            "つぎの ひとに かわります"));
    } else {
        childNumber_->clear();
        childLabel_->setText(kChooseName);
        childLabel_->setAccessibleName(kChooseName);
    }
    FitName();
}

// A long name gets a smaller face rather than being cut.
void StartScreen::FitName() {
    FitFaceToWidth(childLabel_, kLargestNamePoints, kSmallestNamePoints);
}

void StartScreen::LayOutMessageFoot() {
    const bool notice = notKeptNotice_ != nullptr && !notKeptNotice_->isHidden();
    const bool child = !childPanel_->isHidden();
    if (child) {
        const int by = (notice ? kChildAboveNoticeTop : kChildPanel.top()) - kChildPanel.top();
        Toolkit::Place(childPanel_, QRect(kChildPanel).translated(0, by));
        Toolkit::Place(childNumber_, QRect(kChildNumber).translated(0, by));
        Toolkit::Place(childLabel_, QRect(kChildName).translated(0, by));
        for (Toolkit::CommandButton* button : {chooseButton_, endButton_}) {
            Toolkit::Place(button, QRect(kChildButton).translated(0, by));
        }
        SetChildLinesInPanel();
        if (notice) {
            Toolkit::Place(notKeptNotice_, kNoticeBelowChild);
        }
    } else if (notKeptNotice_ != nullptr) {
        Toolkit::Place(notKeptNotice_, kNotKeptNotice);
    }
    const QRect& body = child ? (notice ? kMessageBodyAboveBoth : kMessageBodyAboveChild)
                              : (notice ? kShortMessageBody : kMessageBody);
    Toolkit::Place(message_, body);
    // Drawn smaller, the box keeps its lines' room rather than its margin's.
    message_->document()->setDocumentMargin(
        std::max(1.0, std::round(kMessageMarginPx * FitScale())));
}

// Each line as tall as its face, the two in the middle of the panel's inside: clear of its
// border at every size, since the border is drawn as wide whatever the scale.
void StartScreen::SetChildLinesInPanel() {
    QFont largestName = childLabel_->font();
    largestName.setPointSizeF(kLargestNamePoints * FitScale());
    const int numberHeight = childNumber_->fontMetrics().height();
    const int nameHeight = QFontMetrics(largestName).height();
    const QRect inside = childPanel_->geometry().adjusted(kChildBorderPx, kChildBorderPx,
                                                          -kChildBorderPx, -kChildBorderPx);
    const int top = inside.top() + std::max(0, (inside.height() - numberHeight - nameHeight) / 2);
    childNumber_->setGeometry(childNumber_->x(), top, childNumber_->width(), numberHeight);
    childLabel_->setGeometry(childLabel_->x(), top + numberHeight, childLabel_->width(),
                             nameHeight);
}

void StartScreen::ChooseClick() {
    Toolkit::ShowNameChooser(Toolkit::kStartScreen);
}

void StartScreen::EndClick() {
    Module1::ChosenChild = {};
    ShowChild();
    Toolkit::ShowNameChooser(Toolkit::kStartScreen);
}

void StartScreen::ForgetWhenIdle() {
    if (Module1::ChosenChild.number == 0) {
        return;
    }
    Module1::ChosenChild = {};
    if (isVisible()) {
        ShowChild();
    }
}

QString StartScreen::ShownGradeRecord() const {
    if (const Module1::ClassMember* child = Module1::FindChosenChild(classList_)) {
        return Module1::ChildRecordPath(child->number);
    }
    return Module1::AppDir + QStringLiteral("seiseki.txt");
}

void StartScreen::SettingsButtonClick() {
    OpenSettings();
}

void StartScreen::QuitClick() {
    if (Toolkit::MsgBox(QStringLiteral("ほんとにやめるの！"), Toolkit::MsgStyle::InfoYesNo,
                        QStringLiteral("かくにん")) == Toolkit::kMsgYes) {
        Toolkit::EndProgram();
    }
}

void StartScreen::TitleClick() {
    Toolkit::MsgBox(QStringLiteral("　　　　こらぁ！"), Toolkit::MsgStyle::OkOnly,
                    QStringLiteral("だめ"));
}

void StartScreen::GradePictureClick() {
    Toolkit::MsgBox(kViewerNotice);
    gradePicture_->setEnabled(false);
    QPointer<StartScreen> self(this);
    if (Module1::TeacherWord(Module1::AppDir).set) {
        // A text editor opens any file of the folder, the teacher's settings too: while a
        // password keeps the children from them, the record is shown here, to read only.
        if (QPointer<QDialog> window = ShowGradeRecordToRead()) {
            while (window && window->isVisible()) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            if (self) {
                gradeNotice_->setText(kViewerEnded);
            }
        }
    } else if (const int pid = StartGradeViewer(); pid > 0) {
        // Events keep running, so the rest of the screen (and any screen opened meanwhile)
        // stays usable; only the picture waits. Ending the program ends this wait with it.
        // ViewerRunning sleeps until an event or the viewer's end, so this does not spin.
        while (Toolkit::ViewerRunning(pid)) {
        }
        if (self) {
            gradeNotice_->setText(kViewerEnded);
        }
    }
    if (self) {
        gradePicture_->setEnabled(true);
    }
}

QDialog* StartScreen::ShowGradeRecordToRead() {
    const QString path = ShownGradeRecord();
    if (!GradeRecordThere(path)) {
        return nullptr;
    }
    const Module1::WholeRead record = Module1::ReadWholeFile(path, kLargestRecordToRead);
    if (!record.bytes) {
        Toolkit::MsgBox(QStringLiteral("せいせきを よめませんでした。"), Toolkit::MsgStyle::ErrorOk,
                        kErrorTitle);
        return nullptr;
    }
    return Toolkit::ShowTextToRead(this, QStringLiteral("せいせき"),
                                   Module1::DecodeCp932(*record.bytes));
}

bool StartScreen::GradeRecordThere(const QString& path) {
    // A viewer handed a missing file would offer to create it; the record is never created here.
    if (Module1::ChosenChild.number != 0 && !QFileInfo::exists(path)) {
        Toolkit::MsgBox(QStringLiteral("まだ せいせきが ありません。"), Toolkit::MsgStyle::OkOnly);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        Toolkit::MsgBox(QStringLiteral("せいせきのファイル（seiseki.txt）がみつかりません。"),
                        Toolkit::MsgStyle::ErrorOk, kErrorTitle);
        return false;
    }
    return true;
}

int StartScreen::StartGradeViewer() {
    const QString path = ShownGradeRecord();
    if (!GradeRecordThere(path)) {
        return 0;
    }
    const Toolkit::ViewerLaunch launch = Toolkit::OpenInTextViewer(path);
    switch (launch.outcome) {
    case Toolkit::ViewerOutcome::Watching:
        return launch.pid;
    case Toolkit::ViewerOutcome::NotWatchable:
        return 0;
    case Toolkit::ViewerOutcome::NoViewer:
        Toolkit::MsgBox(QStringLiteral("テキストをみるアプリがみつかりません。"),
                        Toolkit::MsgStyle::ErrorOk, kErrorTitle);
        return 0;
    case Toolkit::ViewerOutcome::LaunchFailed:
        Toolkit::MsgBox(QStringLiteral("テキストをみるアプリをひらけませんでした。"),
                        Toolkit::MsgStyle::ErrorOk, kErrorTitle);
        return 0;
    }
    return 0;
}

} // namespace Screens
