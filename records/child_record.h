#pragma once
// Each chosen child's own record, seiseki/NN.txt beside seiseki.txt: the same lines in the same
// format, made by the program on the child's first line, relative to seiseki/ held open
// (settings/children_folder.h).

#include <QString>
#include <functional>

namespace Module1 {

// AppDir + "seiseki/03.txt".
QString ChildRecordPath(int number);

// Appends the line to the chosen child's record, making the folder and the file when missing.
// True when nobody is chosen.
bool AppendToChildRecord(const QString& line);

// Whether the chosen child's next line can land: true when nobody is chosen.
bool ChosenChildRecordWritable();

// Tests run hook between the opening of seiseki/ and the append, where a classmate could swap
// the folder; an empty hook takes it away.
void SetChildFolderOpenedHookForTesting(std::function<void()> hook);

} // namespace Module1
