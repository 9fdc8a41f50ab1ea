#pragma once
// うつす: moving lines that landed in the wrong child's record (a child who chose another's name)
// to the right child. The teacher ticks the lines of one child's record in this data folder and
// chooses whose they are; the lines leave the one record and join the other, seiseki.txt
// untouched, through the records' move (records/record_moves.h).

#include "settings/class_list.h"

#include <QDialog>
#include <QList>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;

namespace Teacher {

class LineMove : public QDialog {
    Q_OBJECT
public:
    LineMove(QWidget* parent, const Module1::ClassMember& child,
             const std::vector<Module1::ClassMember>& members);
    // Moves the ticked lines after asking; true when they moved.
    bool Move();

private:
    void Fill();

    Module1::ClassMember child_;
    std::vector<Module1::ClassMember> others_;
    QList<QByteArray> lines_;     // of the child's record as shown
    QListWidget* list_ = nullptr; // List_lines
    QComboBox* to_ = nullptr;     // Combo_to
    QLabel* about_ = nullptr;
};

} // namespace Teacher
