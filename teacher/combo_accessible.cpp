/*
 * Registers an accessibility factory that gives marked combo boxes an interface with the caption
 * as name and the current choice as value. NameByCaption sets the mark and the caption; when Qt
 * asks for the interface, Factory looks for the mark and leaves other boxes to Qt.
 */
#include "teacher/combo_accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace Teacher {

namespace {

constexpr char kNamedByCaption[] = "sansuNamedByCaption";

class CaptionNamedCombo : public QAccessibleWidget {
public:
    explicit CaptionNamedCombo(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName();
        case QAccessible::Value:
            return Box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    // The list it opens, as Qt's own interface gives it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(Box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == Box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            Box()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

// Qt tries the class name first and then the base classes, so a subclass of QComboBox is matched
// too once its turn for that key comes. A null result lets Qt go on looking.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    if (key == QLatin1String("QComboBox") && box != nullptr &&
        box->property(kNamedByCaption).toBool()) {
        return new CaptionNamedCombo(box);
    }
    return nullptr;
}

} // namespace

void NameByCaption(QComboBox* box, const QString& caption) {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
    // The mark goes before the name: setting the name may already make Qt ask for the interface,
    // and Qt keeps the one it first created.
    box->setProperty(kNamedByCaption, true);
    box->setAccessibleName(caption);
}

} // namespace Teacher
