#pragma once
// The controls screens are built from, beyond Qt's own: clickable labels and pictures, text boxes
// with the KeyPress hook, coloured command buttons and drawn shapes.

#include "toolkit/pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <functional>

class QKeyEvent;

namespace Toolkit {

// "Text_ans(10)": the object name of member index of a control array.
QString IndexedName(const char* base, int index);
QString IndexedName(const QString& base, int index);

// What a design label may set beyond its face and colour; the defaults leave QLabel's own.
struct LabelOptions {
    QRect twips{};             // placed by these design twips unless null
    Qt::Alignment alignment{}; // QLabel's own alignment when empty
    bool wordWrap = false;
    bool passClicks = false; // clicks go to the control beneath
};

// What a screen reader says for the button of problem set `set` (1 to 5) whose title stands
// beside it: 「もんだい 3　たしざん　５まで」, or 「もんだい 3」 while the title is empty.
QString SetButtonName(int set, const QString& title);

// A design label: object name, text, face and colour, letting the window show through.
QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                 QColor color = Qt::black, const LabelOptions& options = {});

// Makes a label keep its whole text in sight inside its box: a tally wraps between any two
// marks, and a text wider than its box (a big "100", a long title) is drawn narrower.
enum class Fit { WrapAnywhere, Narrow };
void KeepTextInSight(QLabel* label, Fit fit);

// Hides a label from a screen reader, where a label beside it already says the same.
void HideFromScreenReader(QLabel* label);

// A label that answers clicks.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent, const QString& name = {});
Q_SIGNALS:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Screens are exposed to assistive technology as windows, and pressable pictures as buttons.
// Screen's constructor installs it; more calls do nothing.
void InstallAccessibility();

// An image box: shows a shared picture stretched to its size; nullptr is the blank.
class ImageBox : public QLabel {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent, const QString& name = {});
    void SetPicture(Picture picture);
    const Picture& GetPicture() const { return picture_; }
    // Two boxes hold the same picture exactly when they show the same object.
    bool HoldsSameAs(const ImageBox& other) const { return picture_ == other.picture_; }
    // A pressable picture takes the focus (marked by a frame) and is pressed with Enter or
    // Space, or by assistive technology, as well as by a click.
    void SetPressable(bool pressable);
    bool IsPressable() const { return pressable_; }
    void Press();
Q_SIGNALS:
    void Clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Picture picture_;
    bool pressable_ = false;
};

// The character code KeyPress sees for Enter (either Return key).
inline constexpr int kKeyAsciiEnter = 13;
bool IsEnterKey(const QKeyEvent* event);

// A one-line text box. KeyPress sees the character code before it is inserted (Enter is
// kKeyAsciiEnter) and may set it to 0 to drop the key. A locked box keeps the focus and its
// KeyPress but refuses editing.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent, const QString& name = {});
    void SetLocked(bool locked);
    bool IsLocked() const { return isReadOnly(); }
    std::function<void(int& keyAscii)> onKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A command button whose face colour can be set; "graphical" buttons may show a picture. The
// face is painted flat in its colour (the button face by default) on every style and theme,
// darker while pressed, with a frame inside it while the button has the focus.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    // A choice (SetChosen) is best made one from the start: Qt makes a button's interface for
    // assistive technology as soon as it has a caption.
    explicit CommandButton(QWidget* parent, const QString& caption, const QString& name = {},
                           bool choice = false);
    void SetFaceColor(QColor color);
    // The colour set for the face; invalid for the button face colour.
    QColor FaceColor() const { return face_; }
    void SetButtonPicture(const Picture& picture);
    // One of a row of choices that the screen marks by colour: assistive technology hears it as
    // checkable, and checked while it is the chosen one.
    void SetChosen(bool chosen);
    bool IsChoice() const { return choice_; }
    bool IsChosen() const { return chosen_; }

protected:
    // A focused button is pressed with Enter as well as Space, as children expect.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_;
    bool choice_ = false;
    bool chosen_ = false;
};

// The frame that marks the focused control, drawn inside rect and, where content (the size of
// what the control shows, centred) is given, around it.
inline constexpr QColor kFocusMarkColour{0x00, 0x00, 0xA0};
void PaintFocusMark(QPainter& painter, const QRect& rect, QSize content = {});

// A drawn rectangle or ellipse that lies behind the controls and takes no clicks.
class ShapeBox : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, RoundedRectangle, Ellipse };
    ShapeBox(QWidget* parent, Kind kind, const QString& name = {});
    void SetFill(QColor fill) {
        fill_ = fill;
        update();
    }
    void SetBorder(QColor color, int widthPx) {
        border_ = color;
        borderWidth_ = widthPx;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor fill_ = Qt::transparent;
    QColor border_ = Qt::black;
    int borderWidth_ = 1;
};

// A design panel: a rounded rectangle in its fill and border, placed by its design twips.
ShapeBox* NewPanel(QWidget* parent, const QString& name, const QRect& twips, QColor fill,
                   QColor border, int borderPx);

} // namespace Toolkit
