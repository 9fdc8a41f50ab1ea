#include "number/number_menu.h"

#include "drill/count_range.h"
#include "settings/reload.h"
#include "settings/settings_state.h"
#include "toolkit/child_choice.h"
#include "toolkit/colours.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen_names.h"

#include <QPainter>

namespace Number {

namespace {

struct DrillButton {
    const char16_t* caption;
    const char16_t* designTitle; // shown until the set's title replaces it at load
    const char16_t* screen;
};

constexpr DrillButton kDrillButtons[NumberMenu::kDrills] = {
    {u"１", u"かぞえよう", u"かず_かぞえよう1"},
    {u"2", u"いくつ　せいれつ", u"かず_いくつ1a"},
    {u"3", u"いくつ　らんだむ", u"かず_いくつ1b"},
    {u"4", u"いくつ　ドリル　せいれつ", u"かず_いくつ2a"},
    {u"5", u"いくつ　ドリル　らんだむ", u"かず_いくつ2b"},
};

// Buttons one above the other at the left, each title to its right (twips).
constexpr int kButtonLeft = 720;
constexpr int kButtonTop = 1500;
constexpr int kButtonPitch = 735;
constexpr int kButtonWidth = 615;
constexpr int kButtonHeight = 495;
constexpr int kTitleLeft = 1560;
constexpr int kTitleWidth = 4920;

struct Decoration {
    int member; // Image1 member; 2 and 4 do not exist
    Toolkit::PictureId picture;
    int left, top, size;
};

constexpr Decoration kDecorations[NumberMenu::kPictures] = {
    {0, Toolkit::PictureId::Lion, 6840, 1500, 1080},
    {1, Toolkit::PictureId::Butterfly, 8100, 1320, 840},
    {3, Toolkit::PictureId::ShootingStar, 7800, 2520, 900},
    {5, Toolkit::PictureId::Carnation, 6840, 2880, 840},
    {6, Toolkit::PictureId::Crab, 7080, 3960, 960},
};

QString Text(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

NumberMenu::NumberMenu() : Toolkit::Screen(Toolkit::kNumberMenu) {
    setWindowTitle(QStringLiteral("かず"));
    SetClientSizeTwips(9420, 5880);
    SetBackgroundBgr(Toolkit::kPaleYellow);
    setFont(Toolkit::ProportionalGothic(12));
    const QColor blue = Toolkit::Bgr(Toolkit::kBlue);

    for (int k = 0; k < kDrills; ++k) {
        const DrillButton& d = kDrillButtons[k];
        const int top = kButtonTop + k * kButtonPitch;
        drillButtons_[k] =
            new Toolkit::CommandButton(this, Text(d.caption), Toolkit::IndexedName("Command2", k));
        drillButtons_[k]->setFont(Toolkit::ProportionalGothic(18));
        Toolkit::Place(drillButtons_[k], kButtonLeft, top, kButtonWidth, kButtonHeight);
        connect(drillButtons_[k], &QPushButton::clicked, this, [this, k] { OpenDrill(k); });

        drillTitles_[k] =
            Toolkit::NewLabel(this, Toolkit::IndexedName("Label5", k), Text(d.designTitle),
                              Toolkit::ProportionalGothic(14.25), blue);
        Toolkit::Place(drillTitles_[k], kTitleLeft, top, kTitleWidth, kButtonHeight);
    }

    auto* back =
        new Toolkit::CommandButton(this, QStringLiteral("もどる"), QStringLiteral("メニュー"));
    back->setFont(Toolkit::ProportionalGothic(12, true));
    back->SetFaceColor(Toolkit::Bgr(Toolkit::kPaleGreen));
    back->setToolTip(QStringLiteral("ええっ！"));
    Toolkit::Place(back, 7440, 4920, 1560, 600);
    connect(back, &QPushButton::clicked, this, &NumberMenu::GoBack);
    BackOnEscape(back);

    auto* label1 = new Toolkit::ClickLabel(this, QStringLiteral("Label1"));
    label1->setText(QStringLiteral("ふもりんの"));
    label1->setFont(Toolkit::ProportionalGothic(12));
    label1->setAlignment(Qt::AlignCenter);
    label1->setToolTip(QStringLiteral("ここは、おすな！"));
    label1->setAccessibleName(QStringLiteral("ふもりんの"));
    Toolkit::SetForeColor(label1, blue);
    Toolkit::Place(label1, 3420, 120, 2580, 360);
    connect(label1, &Toolkit::ClickLabel::Clicked, this, &NumberMenu::Scold);

    QLabel* label2 = Toolkit::NewLabel(this, QStringLiteral("Label2"), QStringLiteral("か　ず"),
                                       Toolkit::ProportionalGothic(24), blue);
    label2->setAlignment(Qt::AlignCenter);
    Toolkit::Place(label2, 3000, 480, 3420, 660);

    QLabel* label3 =
        Toolkit::NewLabel(this, QStringLiteral("Label3"), QStringLiteral("Ｂｙ　Ｆｕｍｏｒｉｎ"),
                          Toolkit::ProportionalGothic(9), Qt::black);
    Toolkit::Place(label3, 600, 5460, 2400, 300);

    for (int i = 0; i < kPictures; ++i) {
        const Decoration& d = kDecorations[i];
        drillPictures_[i] = new Toolkit::ImageBox(this, Toolkit::IndexedName("Image1", d.member));
        drillPictures_[i]->SetPicture(Toolkit::GetPicture(d.picture));
        Toolkit::Place(drillPictures_[i], d.left, d.top, d.size, d.size);
    }
}

QString NumberMenu::DrillScreen(int index) {
    return index >= 0 && index < kDrills ? Text(kDrillButtons[index].screen) : QString();
}

void NumberMenu::FormLoad() {
    // A teacher elsewhere may have saved new sets since this copy last read them.
    Module1::ReloadIfChanged(Module1::KazuSections, QStringLiteral("kazu.ini"));
    // A missing kazu.ini or a short section leaves the title empty; the button still works.
    for (int k = 0; k < kDrills; ++k) {
        drillTitles_[k]->setText(Module1::CountDrillTitle(k));
        drillButtons_[k]->setAccessibleName(Toolkit::SetButtonName(k + 1, drillTitles_[k]->text()));
    }
}

void NumberMenu::OpenDrill(int index) {
    // The child may have been forgotten while the menu stood idle.
    if (Toolkit::AskWhoFirst(ScreenName(), [this, index] { OpenDrill(index); })) {
        return;
    }
    Toolkit::Unload(ScreenName());
    Toolkit::Show(DrillScreen(index));
}

void NumberMenu::GoBack() {
    Toolkit::Unload(ScreenName());
    Toolkit::Show(Toolkit::kStartScreen);
}

void NumberMenu::Scold() {
    Toolkit::MsgBox(QStringLiteral("　　　　こらぁ！"), Toolkit::MsgStyle::OkOnly,
                    QStringLiteral("だめ"));
}

void NumberMenu::paintEvent(QPaintEvent* event) {
    Toolkit::Screen::paintEvent(event);
    // The background picture: a smiling face at the left end of a long line under the title.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn at the scale the window was fitted to, as its controls are.
    const QRect face = Toolkit::ScaledRect(Toolkit::TwipsRect(480, 1140, 300, 300), FitScale());
    p.setPen(QPen(Toolkit::Bgr(Toolkit::kOrange), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(face.right() + 4, face.center().y(),
               Toolkit::ScaledRect(Toolkit::TwipsRect(9000, 0, 0, 0), FitScale()).left(),
               face.center().y());
    p.setPen(QPen(QColor(0x80, 0x50, 0x00), 2));
    p.setBrush(QColor(0xFF, 0xD8, 0x30));
    p.drawEllipse(face);
    p.setBrush(QColor(0x40, 0x30, 0x00));
    const int eye = std::max(2, face.width() / 10);
    p.drawEllipse(QPoint(face.left() + face.width() * 3 / 10, face.top() + face.height() * 2 / 5),
                  eye, eye);
    p.drawEllipse(QPoint(face.left() + face.width() * 7 / 10, face.top() + face.height() * 2 / 5),
                  eye, eye);
    p.setBrush(Qt::NoBrush);
    const QRect smile =
        face.adjusted(face.width() / 4, face.height() / 3, -face.width() / 4, -face.height() / 6);
    p.drawArc(smile, 200 * 16, 140 * 16);
}

} // namespace Number
