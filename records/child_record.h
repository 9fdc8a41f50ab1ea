#pragma once
// Each chosen child's own record, seiseki/NN.txt beside seiseki.txt: the same lines in the same
// format, made by the program on the child's first line.

#include <QString>

namespace Module1 {

// AppDir + "seiseki/03.txt".
QString ChildRecordPath(int number);

// Appends the line to the chosen child's record, making the folder and the file when missing.
// True when nobody is chosen.
bool AppendToChildRecord(const QString& line);

} // namespace Module1
