#include "teacher/class_folders.h"

#include "settings/record_folders.h"
#include "settings/settings_state.h"
#include "teacher/desk_controls.h"
#include "toolkit/geometry.h"
#include "toolkit/message_box.h"
#include "toolkit/screen.h"
#include "toolkit/widgets.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace Teacher {

namespace {

std::function<QString()>& Chooser() {
    static std::function<QString()> chooser;
    return chooser;
}

void Tell(const QString& text) {
    Toolkit::MsgBox(text, Toolkit::MsgStyle::ErrorOk, QStringLiteral("フォルダ"));
}

} // namespace

QString ChooseFolder(QWidget* parent) {
    if (Chooser()) {
        return Chooser()();
    }
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("データフォルダをえらぶ"),
                                             QDir::homePath());
}

void SetFolderChooser(std::function<QString()> chooser) {
    Chooser() = std::move(chooser);
}

ClassFolders::ClassFolders(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ClassFolders"));
    setWindowTitle(QStringLiteral("データフォルダ"));
    setFont(Toolkit::ProportionalGothic(10));
    auto* about = new QLabel(QStringLiteral("このフォルダ（%1）のほかに、つぎのフォルダの "
                                            "seiseki のきろくも、いっしょに読みます。")
                                 .arg(QDir::toNativeSeparators(Module1::AppDir)),
                             this);
    about->setWordWrap(true);
    kept_ = new QLabel(this);
    kept_->setObjectName(QStringLiteral("Label_kept"));
    kept_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List_folders"));
    list_->setAccessibleName(QStringLiteral("ほかのデータフォルダ"));
    about->setBuddy(list_);
    auto* add = DeskButton(this, QStringLiteral("追加(&A)"), "Command_add",
                           QStringLiteral("フォルダを追加"), 10);
    auto* remove = DeskButton(this, QStringLiteral("削除(&R)"), "Command_remove",
                              QStringLiteral("えらんだフォルダを削除"), 10);
    auto* close = DeskButton(this, QStringLiteral("とじる(&C)"), "Command_close",
                             QStringLiteral("とじる"), 10);
    add_ = add;
    remove_ = remove;
    connect(add, &QPushButton::clicked, this, &ClassFolders::Add);
    connect(remove, &QPushButton::clicked, this, &ClassFolders::Remove);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(list_, 1);
    layout->addWidget(kept_);
    layout->addLayout(buttons);
    Toolkit::ResizeWithinAvailableArea(this, QSize(560, 320));
    Fill();
}

void ClassFolders::Fill() {
    const Module1::RecordFolderList list = Module1::TakeRecordFolderList(Module1::AppDir);
    folders_ = list.folders;
    const QString where = Module1::TeacherFilePath(Module1::AppDir, Module1::kRecordFoldersFile,
                                                   Module1::SavePlace(Module1::AppDir));
    if (!list.changeable) {
        // Kept by the folder's owner for every account of the class.
        kept_->setText(QStringLiteral("このリストは %1 にあり、このフォルダの持ち主だけが"
                                      "かえられます。")
                           .arg(QDir::toNativeSeparators(list.file.path)));
    } else {
        kept_->setText(QStringLiteral("このリストは、先生だけが書きかえられる %1 にしまいます。")
                           .arg(QDir::toNativeSeparators(where)));
    }
    add_->setEnabled(list.changeable);
    remove_->setEnabled(list.changeable);
    list_->clear();
    for (const QString& folder : folders_) {
        auto* item = new QListWidgetItem(QDir::toNativeSeparators(folder), list_);
        if (!QFileInfo(folder).isDir()) {
            item->setText(item->text() + QStringLiteral("　（見つかりません）"));
        }
    }
    list_->setCurrentRow(0);
}

bool ClassFolders::Save(const QStringList& folders) {
    switch (Module1::SaveRecordFolders(Module1::AppDir, folders)) {
    case Module1::IniWriteResult::Ok:
        Fill();
        return true;
    case Module1::IniWriteResult::Unencodable:
        Tell(QStringLiteral("フォルダの名前に、%1 に書けない文字があります。\r"
                            "ほかの名前のフォルダにしてください。")
                 .arg(Module1::kRecordFoldersFile));
        return false;
    case Module1::IniWriteResult::TooLong:
        Tell(QStringLiteral("フォルダが多すぎて、%1 に書けません。")
                 .arg(Module1::kRecordFoldersFile));
        return false;
    default:
        ReportNotSaved(Module1::TeacherFilePath(Module1::AppDir, Module1::kRecordFoldersFile,
                                                Module1::SavePlace(Module1::AppDir)));
        return false;
    }
}

void ClassFolders::Add() {
    const QString chosen = ChooseFolder(this);
    if (chosen.isEmpty()) {
        return;
    }
    if (!QFileInfo(chosen).isDir()) {
        Tell(QStringLiteral("%1\rは、フォルダではありません。").arg(chosen));
        return;
    }
    const bool listed =
        Module1::SameFolder(chosen, Module1::AppDir) ||
        std::any_of(folders_.begin(), folders_.end(), [&chosen](const QString& folder) {
            return Module1::SameFolder(chosen, folder);
        });
    if (listed) {
        Tell(QStringLiteral("%1\rは、もう読むフォルダに入っています。").arg(chosen));
        return;
    }
    if (!Save(folders_ + QStringList{chosen})) {
        return;
    }
    list_->setCurrentRow(static_cast<int>(folders_.size()) - 1);
}

void ClassFolders::Remove() {
    const int row = list_->currentRow();
    if (row < 0 || row >= folders_.size()) {
        return;
    }
    QStringList without = folders_;
    without.removeAt(row);
    if (Save(without)) {
        list_->setCurrentRow(std::min(row, static_cast<int>(folders_.size()) - 1));
    }
}

} // namespace Teacher
