#include "settings/children_folder.h"

#include "settings/class_list.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Module1 {

namespace {

constexpr mode_t kGroupWrites = S_IWGRP | S_IXGRP;
constexpr mode_t kGroupReads = S_IRGRP | S_IXGRP;
constexpr mode_t kGroupRights = S_IRWXG | S_ISGID;

bool MayAddFiles(const HeldFolder& data) {
    return ::faccessat(data.fd(), QFile::encodeName(kChildRecordFolder).constData(), W_OK | X_OK,
                       AT_EACCESS) == 0;
}

ChildrenFolderState StateOf(const HeldFolder& data, const HeldFolder& children) {
    ChildrenFolderState state;
    if (!children.ok()) {
        state.problem = children.error() == ENOENT ? ChildrenFolderProblem::Missing
                                                   : ChildrenFolderProblem::NotAFolder;
        return state;
    }
    const struct stat& st = children.status();
    state.owner = st.st_uid;
    state.mode = st.st_mode & 07777;
    if (data.GroupShared()) {
        if (st.st_gid != data.status().st_gid) {
            state.problem = ChildrenFolderProblem::OtherGroup;
        } else if ((st.st_mode & kGroupWrites) != kGroupWrites) {
            state.problem = ChildrenFolderProblem::GroupCannotWrite;
        } else if ((st.st_mode & kGroupReads) != kGroupReads) {
            state.problem = ChildrenFolderProblem::GroupCannotRead;
        }
    }
    if (state.problem == ChildrenFolderProblem::None && !MayAddFiles(data)) {
        state.problem = ChildrenFolderProblem::NotAllowed;
    }
    return state;
}

} // namespace

HeldFolder OpenChildrenFolder(const QString& dataFolder, bool create) {
    return HeldFolder::Open(dataFolder).Sub(kChildRecordFolder, create);
}

ChildrenFolderState CheckChildrenFolder(const QString& dataFolder) {
    const HeldFolder data = HeldFolder::Open(dataFolder);
    return StateOf(data, data.Sub(kChildRecordFolder, false));
}

ChildrenFolderState PrepareChildrenFolder(const QString& dataFolder) {
    const HeldFolder data = HeldFolder::Open(dataFolder);
    if (!data.GroupShared()) {
        return StateOf(data, data.Sub(kChildRecordFolder, false));
    }
    const HeldFolder children = data.Sub(kChildRecordFolder, true);
    if (children.ok() && children.status().st_uid == ::geteuid()) {
        const struct stat& st = children.status();
        const bool mend =
            st.st_gid != data.status().st_gid || (st.st_mode & kGroupRights) != kGroupRights;
        if (mend) {
            // Through a descriptor of the folder itself, never through its name.
            const Fd own(::openat(children.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (own.ok()) {
                data.GiveGroup(own.get());
                [[maybe_unused]] const int changed =
                    ::fchmod(own.get(), (st.st_mode & 07777) | kGroupRights);
            }
            return StateOf(data, data.Sub(kChildRecordFolder, false));
        }
    }
    return StateOf(data, children);
}

bool ChildFileWritable(const QString& dataFolder, const QString& name) {
    const HeldFolder data = HeldFolder::Open(dataFolder);
    const HeldFolder children = data.Sub(kChildRecordFolder, false);
    if (!children.ok()) {
        // Made at the first line, where the data folder lets this user make it.
        return children.error() == ENOENT &&
               ::faccessat(data.fd(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    }
    const QByteArray base = QFile::encodeName(name);
    struct stat st {};
    if (::fstatat(children.fd(), base.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT && MayAddFiles(data);
    }
    return S_ISREG(st.st_mode) &&
           ::faccessat(children.fd(), base.constData(), W_OK, AT_EACCESS) == 0;
}

QList<int> NumbersWithChildFile(const HeldFolder& children, const QString& ending, bool any) {
    QList<int> numbers;
    if (!children.ok()) {
        return numbers;
    }
    for (int number = kMinAttendanceNumber; number <= kMaxAttendanceNumber; ++number) {
        struct stat st {};
        if (::fstatat(children.fd(), QFile::encodeName(ChildFileName(number, ending)).constData(),
                      &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            (any || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            numbers << number;
        }
    }
    return numbers;
}

} // namespace Module1
