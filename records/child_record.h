#pragma once
// Each chosen child's own record, seiseki/NN.txt beside seiseki.txt: the same lines in the same
// format, made by the program on the child's first line, relative to seiseki/ held open
// (settings/children_folder.h).

#include "files/folder.h"

#include <QString>
#include <functional>

namespace Module1 {

// AppDir + "seiseki/03.txt".
QString ChildRecordPath(int number);

// The chosen child's number once the class list read now still holds them; 0 when nobody is
// chosen, and when the list no longer holds them (who is then forgotten). A child the teacher
// removed or renumbered since they were chosen is no longer this number's.
int ChosenChildListedNow();

// How long a child's line waits for a move of the records under way before it is lost.
inline constexpr int kMoveWaitMs = 10000;

// Appends to the chosen child's file of that ending in seiseki/, made with the folder when
// missing, once the class list read now still holds the child and no move of the records
// stands (both asked again under the file's lock, through mayWrite). Nobody when nobody is
// chosen or the list no longer holds them (who is then forgotten).
enum class ChildAppend { Nobody, Written, Failed };
using ChildFileAppend = std::function<bool(const HeldFolder& children, const QString& name,
                                           const std::function<bool()>& mayWrite, bool* held)>;
ChildAppend AppendToChosenChild(const QString& ending, const char* what,
                                const ChildFileAppend& append);

// Appends the line to the chosen child's record that way. True also when it is nobody's.
bool AppendToChildRecord(const QString& line);

// Whether the chosen child's next line can land: true when nobody is chosen.
bool ChosenChildRecordWritable();

// Tests run hook between the opening of seiseki/ and the append, where a classmate could swap
// the folder; an empty hook takes it away.
void SetChildFolderOpenedHookForTesting(std::function<void()> hook);

} // namespace Module1
