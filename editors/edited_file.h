#pragma once
// An editor's own copy of one settings file: read afresh when the editor opens, handed to the
// drills only once written, and never written over a change made elsewhere (another teacher,
// another machine) without asking.

#include "files/file_stamp.h"
#include "settings/ini_file.h"

#include <QString>

namespace Editors {

class EditedFile {
public:
    // live: the records the drills read; fileName: in AppDir.
    EditedFile(Module1::SectionArray* live, QString fileName);

    // Rereads the file when it changed since this program last read it, and takes a copy.
    void Open();

    Module1::SectionArray& Copy() { return copy_; }
    const Module1::SectionArray& Copy() const { return copy_; }
    const QString& FileName() const { return fileName_; }

    // Just before writing. When the file changed since it was opened, asks the teacher
    // whether to overwrite it; on いいえ the copy becomes what the file holds now (for the
    // editor to show) and false is returned.
    bool MayWrite();

    // After the copy was written: the drills' records become the copy.
    void Written();

private:
    Module1::SectionArray* live_;
    QString fileName_;
    Module1::SectionArray copy_;
    Module1::FileStamp stamp_; // of the file as the copy was taken from it or written to it
};

inline const QString kChangedElsewhere =
    QStringLiteral("ほかの ところで せっていが かわりました。うわがきしますか？");

} // namespace Editors
