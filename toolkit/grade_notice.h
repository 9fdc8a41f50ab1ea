#pragma once
// What the child is told when the results are not being kept: the same short words on the
// start screen while the record cannot be written, and at the end of a drill whose line was
// lost; and what the teacher is told of the children's folder.

#include <QString>

namespace Toolkit {

inline const QString kGradesNotKept = QStringLiteral("いま せいせきは きろく されません。");

// Whether a line appended now would reach the grade record, as far as can be told without
// writing one: the record (and the chosen child's own) can be opened for appending and the
// last drill's line landed.
bool GradesKept();

// What stands in the way of the children's own records in the data folder, for the teacher (the
// settings menu, the class view); empty when nothing does.
QString ChildrenFolderLine(const QString& dataFolder);

// The records of the data folder given a fresh copy in the last days because someone gave them
// a second name, by whichever account's program, for the teacher (the settings menu, the class
// view), each file's name and account kept on one line; empty when there were none.
QString FreshCopyLine(const QString& dataFolder);

// At the end of a drill: when its line did not reach the record, says so in a box. Returns
// appended.
bool TellIfGradeLost(bool appended);

} // namespace Toolkit
