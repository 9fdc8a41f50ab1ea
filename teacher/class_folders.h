#pragma once
// The further data folders the class view reads, say one per classroom machine: the teacher
// adds and removes them here, and each change is saved to the teacher's kurasu.ini at once
// (settings/record_folders.h says where it is kept).

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace Teacher {

class ClassFolders : public QDialog {
    Q_OBJECT
public:
    explicit ClassFolders(QWidget* parent);
    QStringList Folders() const { return folders_; }

private:
    void Fill();
    void Add();
    void Remove();
    bool Save(const QStringList& folders);

    QStringList folders_;
    QListWidget* list_ = nullptr; // List_folders
    QLabel* kept_ = nullptr;      // Label_kept: where the list is kept
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

// The folder the teacher chose; empty when cancelled.
QString ChooseFolder(QWidget* parent);
// Tests answer the folder dialog with this; an empty chooser restores the real dialog.
void SetFolderChooser(std::function<QString()> chooser);

} // namespace Teacher
