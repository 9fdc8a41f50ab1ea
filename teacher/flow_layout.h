#pragma once
// A row of controls that goes on in a second row where the window is too narrow for one, as
// words in a line of text do: the desk's filters, legend and buttons on a small screen.

#include <QLayout>
#include <QList>

namespace Teacher {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(int spacing = 6);
    ~FlowLayout() override;
    // Between the rows, where it is not the spacing between the items of a row.
    void SetRowSpacing(int spacing) { rowSpacing_ = spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the items out in rect (only measures when !apply); returns the height used.
    int Arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int rowSpacing_ = -1; // the spacing
};

} // namespace Teacher
