#pragma once
// うつす: moving lines that landed in the wrong child's record (a child who chose another's name)
// to the right child. The teacher ticks the lines of one child's record in this data folder and
// chooses whose they are; the lines leave the one record and join the other, seiseki.txt
// untouched, through the records' move (records/record_moves.h). Their drills' answers go with
// them (records/line_answers.h): the window counts them as lines are ticked, and the teacher
// chooses whether the answers that may be either child's go too.

#include "settings/class_list.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <vector>

class QCheckBox;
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
    // The ticked lines' places in the record, the oldest first.
    QList<int> Chosen() const;
    // Counts the answers that go with the ticked lines.
    void ShowAnswers();

    Module1::ClassMember child_;
    std::vector<Module1::ClassMember> others_;
    QHash<QString, QString> titleKinds_;
    QList<QByteArray> lines_;     // of the child's record as shown
    QList<QByteArray> answers_;   // of the child's answer record as read with them
    QListWidget* list_ = nullptr; // List_lines
    QComboBox* to_ = nullptr;     // Combo_to
    QLabel* about_ = nullptr;
    QLabel* going_ = nullptr;     // Label_answers
    QCheckBox* unsure_ = nullptr; // Check_unsure
};

} // namespace Teacher
