#pragma once
// seiseki/, the folder of the children's own records in a data folder, and what can stand in
// the way of it.
//
// Every child's file is made, appended to, read and renamed relative to seiseki/ held open,
// which is itself opened relative to the data folder's descriptor and never through a link: a
// classmate who swaps seiseki/ for a link meanwhile leads nowhere. In a class folder the first
// start makes it with the group's rights; since whoever makes it owns it, every start checks
// that the group can still write and read it.

#include "files/folder.h"

#include <QList>
#include <QString>
#include <sys/types.h>

namespace Module1 {

// The data folder's seiseki/, held; with create it is made when missing, by the rule of a new
// file in the data folder. Not ok() for a link or anything else in its place (ELOOP, ENOTDIR).
HeldFolder OpenChildrenFolder(const QString& dataFolder, bool create);

enum class ChildrenFolderProblem {
    None,
    Missing,          // not made yet; the first child's line makes it
    NotAFolder,       // a link or a file in its place
    OtherGroup,       // not of the data folder's group: the class cannot use it
    GroupCannotWrite, // the group may not make or add to the children's files
    GroupCannotRead,  // the group may not read it: the class view sees nobody's record
    NotAllowed,       // this user may not make or add to files there
};

struct ChildrenFolderState {
    ChildrenFolderProblem problem = ChildrenFolderProblem::None;
    uid_t owner = 0;
    mode_t mode = 0; // the folder's permission bits
};

// In a data folder its group may write, the group's rights count; elsewhere this user's.
ChildrenFolderState CheckChildrenFolder(const QString& dataFolder);

// At every start of a data folder its group may write: seiseki/ is made when missing, and one of
// this user's own gets the group's rights and group back. Returns the state afterwards.
ChildrenFolderState PrepareChildrenFolder(const QString& dataFolder);

// Whether this user can add a line to the file name there now (made when missing).
bool ChildFileWritable(const QString& dataFolder, const QString& name);

// The attendance numbers that have something named as a child's file of that ending ("03" +
// ending) in the children's folder held, in order: anything of the name with any, else only a
// file or a link. Found name by name, so that a folder a classmate filled with other names
// costs no more than one with the class's files alone.
QList<int> NumbersWithChildFile(const HeldFolder& children, const QString& ending, bool any);

} // namespace Module1
