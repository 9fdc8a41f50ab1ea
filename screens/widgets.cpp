/*
 * Supplies the labels, pictures, text boxes, buttons and shapes that screens are assembled from,
 * as thin layers over Qt widgets. Constructors and NewLabel set an object name, by which a screen
 * can find a child later, and the Qt parent owns each widget. Input handlers turn raw mouse and
 * key events into Clicked signals, button clicks or the onKeyPress callback.
 */
#include "screens/widgets.h"

#include "screens/geometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Toolkit {

QString IndexedName(const char* base, int index) {
    // Base "Image1" with index 3 gives "Image1(3)"; lookups by name must spell it the same way.
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

QString IndexedName(const QString& base, int index) {
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                 QColor color) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    SetForeColor(label, color);
    SetTransparent(label);
    return label;
}

ClickLabel::ClickLabel(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the label cancels the click, as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT Clicked();
    }
}

ImageBox::ImageBox(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
}

void ImageBox::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    update();
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (isEnabled() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        Q_EMIT Clicked();
    }
}

void ImageBox::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // A missing or empty picture leaves just the plain label.
    if (picture_ && !picture_->isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Stretched to fill the whole box, so a picture of other proportions is distorted.
        painter.drawPixmap(rect(), *picture_);
    }
}

TextBox::TextBox(QWidget* parent, const QString& name) : QLineEdit(parent) {
    setObjectName(name);
}

void TextBox::SetLocked(bool locked) {
    setReadOnly(locked);
    // A locked box still takes the focus, as the drills rely on.
    setFocusPolicy(Qt::StrongFocus);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    // The callback sees a key before the line edit does. Keys without text, such as arrows, keep
    // code 0 and bypass it.
    if (onKeyPress) {
        int code = 0;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Return and keypad Enter both report 13, whatever text the event carries.
            code = 13;
        } else if (!event->text().isEmpty()) {
            code = event->text().at(0).unicode();
        }
        if (code != 0) {
            onKeyPress(code);
            // A code of zero after the callback swallows the key; otherwise the line edit handles
            // the original event.
            if (code == 0) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

CommandButton::CommandButton(QWidget* parent, const QString& caption, const QString& name)
    : QPushButton(caption, parent) {
    // Without a name of its own, the button is found by its caption.
    setObjectName(name.isEmpty() ? caption : name);
    setAutoDefault(false);
}

void CommandButton::SetFaceColor(QColor color) {
    face_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Button, color);
    setPalette(p);
    update();
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isEnabled()) {
            click();
        }
        // Accepted even when disabled, so Return does not travel on to the parent.
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void CommandButton::SetButtonPicture(const Picture& picture) {
    if (picture) {
        setIcon(QIcon(*picture));
    } else {
        setIcon(QIcon());
    }
}

ShapeBox::ShapeBox(QWidget* parent, Kind kind, const QString& name) : QWidget(parent), kind_(kind) {
    setObjectName(name);
    // Shapes are decoration: clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt centres the pen on the outline, so the shape shrinks by about half the border. Width 3
    // gives half 1: insets of 1 at left and top, 2 at right and bottom.
    const int half = borderWidth_ / 2;
    const QRect r =
        rect().adjusted(half, half, -half - (borderWidth_ % 2), -half - (borderWidth_ % 2));
    painter.setBrush(fill_);
    // A pen of width 0 would still draw a hairline, so no border needs NoPen.
    painter.setPen(borderWidth_ > 0 ? QPen(border_, borderWidth_) : QPen(Qt::NoPen));
    switch (kind_) {
    case Kind::Rectangle:
        painter.drawRect(r);
        break;
    case Kind::RoundedRectangle:
        painter.drawRoundedRect(r, 12, 12);
        break;
    case Kind::Ellipse:
        painter.drawEllipse(r);
        break;
    }
}

} // namespace Toolkit
