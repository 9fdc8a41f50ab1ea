#include "toolkit/widgets.h"

#include "toolkit/geometry.h"

#include "toolkit/screen.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextOption>
#include <algorithm>

namespace Toolkit {

QString IndexedName(const char* base, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

QString IndexedName(const QString& base, int index) {
    return QStringLiteral("%1(%2)").arg(base).arg(index);
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                 QColor color, const LabelOptions& options) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    SetForeColor(label, color);
    SetTransparent(label);
    if (options.alignment) {
        label->setAlignment(options.alignment);
    }
    label->setWordWrap(options.wordWrap);
    if (options.passClicks) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (!options.twips.isNull()) {
        Place(label, options.twips);
    }
    return label;
}

ClickLabel::ClickLabel(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT Clicked();
    }
}

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

namespace {

bool IsPressKey(const QKeyEvent* event) {
    return IsEnterKey(event) || event->key() == Qt::Key_Space;
}

// A picture: a graphic, or a button with the press action while it is pressable.
class AccessiblePicture : public QAccessibleWidget {
public:
    explicit AccessiblePicture(ImageBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}
    QAccessible::Role role() const override {
        return Box()->IsPressable() ? QAccessible::Button : QAccessible::Graphic;
    }
    // A picture nobody named is decoration (the animals along a screen's edge, an empty
    // cell): a screen reader passes it by instead of saying "image" for each.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (!Box()->IsPressable() && Box()->accessibleName().isEmpty()) {
            s.invisible = true;
        }
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Box()->IsPressable()) {
            names.prepend(pressAction());
        }
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && Box()->IsPressable()) {
            Box()->Press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    ImageBox* Box() const { return static_cast<ImageBox*>(widget()); }
};

// A button among choices: pressed like any button, checked while it is the chosen one.
class AccessibleChoice : public QAccessibleWidget {
public:
    explicit AccessibleChoice(CommandButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Button()->text();
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = Button()->IsChoice();
        s.checked = Button()->IsChosen();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (Button()->isEnabled()) {
                Button()->click();
            }
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    CommandButton* Button() const { return static_cast<CommandButton*>(widget()); }
};

// Paints its label in place of the label's own painting.
class TextFitter : public QObject {
public:
    TextFitter(QLabel* label, Fit fit) : QObject(label), label_(label), fit_(fit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_ || event->type() != QEvent::Paint) {
            return false;
        }
        Paint();
        return true;
    }

private:
    void Paint() const {
        QPainter painter(label_);
        painter.setFont(label_->font());
        painter.setPen(label_->palette().color(QPalette::WindowText));
        QRectF box(label_->contentsRect());
        const QString text = label_->text();
        QTextOption option(label_->alignment());
        if (fit_ == Fit::WrapAnywhere) {
            option.setWrapMode(QTextOption::WrapAnywhere);
        } else {
            option.setWrapMode(QTextOption::NoWrap);
            const double natural = QFontMetricsF(label_->font()).horizontalAdvance(text);
            if (natural > box.width() && natural > 0) {
                const double centre = box.center().x();
                painter.translate(centre, 0);
                painter.scale(box.width() / natural, 1);
                painter.translate(-centre, 0);
                box = QRectF(centre - natural / 2, box.top(), natural, box.height());
            }
        }
        painter.drawText(box, text, option);
    }

    QLabel* label_;
    Fit fit_;
};

constexpr char kHiddenProperty[] = "sansuHiddenFromScreenReader";

// A label told by another: present, but passed by.
class AccessibleHiddenLabel : public QAccessibleWidget {
public:
    explicit AccessibleHiddenLabel(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* AccessibleFactory(const QString& key, QObject* object) {
    if (key == QLatin1String("QLabel") && object->property(kHiddenProperty).toBool()) {
        return new AccessibleHiddenLabel(static_cast<QLabel*>(object));
    }
    if (key == QLatin1String("Toolkit::CommandButton") &&
        static_cast<CommandButton*>(object)->IsChoice()) {
        return new AccessibleChoice(static_cast<CommandButton*>(object));
    }
    if (key == QLatin1String("Toolkit::Screen")) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (key == QLatin1String("Toolkit::ImageBox")) {
        return new AccessiblePicture(static_cast<ImageBox*>(object));
    }
    return nullptr;
}

} // namespace

void KeepTextInSight(QLabel* label, Fit fit) {
    label->installEventFilter(new TextFitter(label, fit));
}

void HideFromScreenReader(QLabel* label) {
    label->setProperty(kHiddenProperty, true);
}

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(AccessibleFactory);
        return true;
    }();
    (void)installed;
}

QString SetButtonName(int set, const QString& title) {
    const QString number = QStringLiteral("もんだい %1").arg(set);
    const QString shown = title.trimmed();
    return shown.isEmpty() ? number : number + QStringLiteral("　") + shown;
}

void PaintFocusMark(QPainter& painter, const QRect& rect, QSize content) {
    // Four pixels in; nearer the edge and thinner where a small control leaves less room
    // around what it shows, so that the frame never runs through a caption.
    int inset = 4;
    int width = 2;
    if (content.isValid()) {
        const int room =
            std::min(rect.width() - content.width(), rect.height() - content.height()) / 2;
        if (room < inset + width) {
            width = room >= 4 ? 2 : 1;
            inset = std::clamp(room - width, 1, 4);
        }
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kFocusMarkColour, width, Qt::DashLine));
    painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
    painter.restore();
}

ImageBox::ImageBox(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
}

void ImageBox::SetPressable(bool pressable) {
    pressable_ = pressable;
    setFocusPolicy(pressable ? Qt::StrongFocus : Qt::NoFocus);
}

void ImageBox::Press() {
    if (isEnabled()) {
        Q_EMIT Clicked();
    }
}

void ImageBox::keyPressEvent(QKeyEvent* event) {
    if (pressable_ && IsPressKey(event)) {
        event->accept();
        Press();
        return;
    }
    QLabel::keyPressEvent(event);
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
    if (picture_ && !picture_->isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), *picture_);
    }
    if (pressable_ && hasFocus()) {
        QPainter painter(this);
        PaintFocusMark(painter, rect());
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
    if (onKeyPress) {
        int code = 0;
        if (IsEnterKey(event)) {
            code = kKeyAsciiEnter;
        } else if (!event->text().isEmpty()) {
            code = event->text().at(0).unicode();
        }
        if (code != 0) {
            onKeyPress(code);
            if (code == 0) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

CommandButton::CommandButton(QWidget* parent, const QString& caption, const QString& name,
                             bool choice)
    : QPushButton(parent), choice_(choice) {
    setObjectName(name.isEmpty() ? caption : name);
    // The caption's change asks for the interface, which is then already the one for a choice.
    setText(caption);
    setAutoDefault(false);
}

void CommandButton::SetFaceColor(QColor color) {
    // Held by the button itself: a palette of its own per button costs memory on every drill.
    face_ = color;
    update();
}

void CommandButton::SetChosen(bool chosen) {
    if (!choice_) {
        choice_ = true;
        // Qt made the plain button's interface while the button was being built; the next
        // query makes the one that tells the choice. (Deleting an interface while its object
        // lives leaves memory behind in Qt's cache: a button made anew on every visit is best
        // made a choice from the start.)
        if (QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(this)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(plain));
        }
    }
    if (chosen == chosen_) {
        return;
    }
    chosen_ = chosen;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void CommandButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = face_.isValid() ? face_ : ButtonFaceColor();
    const bool pressed = isDown() || isChecked();
    painter.fillRect(rect(), pressed ? face.darker(125) : face);
    painter.setPen(QColor(0x69, 0x69, 0x69));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (pressed) {
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
    if (hasFocus()) {
        QSize content = fontMetrics().size(Qt::TextShowMnemonic, text());
        if (!icon().isNull()) {
            content = QSize(content.width() + iconSize().width() + 4,
                            std::max(content.height(), iconSize().height()));
        }
        PaintFocusMark(painter, rect(), content);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::Button, face);
    if (pressed) {
        option.rect.translate(1, 1);
    }
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    if (IsEnterKey(event)) {
        if (isEnabled()) {
            click();
        }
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
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int half = borderWidth_ / 2;
    const QRect r =
        rect().adjusted(half, half, -half - (borderWidth_ % 2), -half - (borderWidth_ % 2));
    painter.setBrush(fill_);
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

ShapeBox* NewPanel(QWidget* parent, const QString& name, const QRect& twips, QColor fill,
                   QColor border, int borderPx) {
    auto* shape = new ShapeBox(parent, ShapeBox::Kind::RoundedRectangle, name);
    shape->SetFill(fill);
    shape->SetBorder(border, borderPx);
    Place(shape, twips);
    return shape;
}

} // namespace Toolkit
