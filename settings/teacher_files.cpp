/*
 * Finds, reads and replaces a teacher's file in one of two places, the data folder or this user's
 * own configuration folder. Reading tries the data folder first and accepts a copy only by its
 * owner, mode and link count; the own folder is tried when that fails. Saving goes by who owns the
 * data folder instead, so the two places can differ, and SaveTeacherFile compares them before it
 * writes. Both sides derive the own folder from the data folder's path, so nothing has to be
 * remembered between calls.
 */
#include "settings/teacher_files.h"

#include "files/whole_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Module1 {

namespace {

// Far beyond a list of folders or a password's hash.
constexpr qsizetype kLargestTeacherFile = 64 * 1024;
const QString kFolderNote = QStringLiteral("folder.txt");

// A folder that does not exist has no canonical path; its absolute path is then tidied instead, so
// that /data/a/../b/ becomes /data/b.
QString CanonicalFolder(const QString& dataFolder) {
    const QFileInfo info(dataFolder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Mode 0644 passes; 0664 fails by its group bit and 0646 by its bit for others.
bool NobodyElseWrites(const struct stat& st) {
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The file's sections when it is trusted by rule: a regular file of one name, no link, that
// nobody but its owner may write, and whose owner is trusted.
bool ReadTrusted(const HeldFolder& folder, const QString& name, bool (*ownerTrusted)(uid_t, uid_t),
                 SectionArray& sections) {
    struct stat st {};
    // The status is filled in by the read itself, not by a second look at the name, which could by
    // then belong to another file.
    const WholeRead read = ReadWholeFileAt(folder, name, kLargestTeacherFile, &st, true);
    if (!read.bytes || st.st_nlink != 1 || !NobodyElseWrites(st) ||
        !ownerTrusted(st.st_uid, folder.status().st_uid)) {
        return false;
    }
    // ParseIniBytes leaves its target alone when there is no section, so old content must go
    // first. A file without sections is still accepted and gives an empty list.
    sections.clear();
    ParseIniBytes(sections, *read.bytes);
    return true;
}

bool OwnerOfFolderOrRoot(uid_t owner, uid_t folderOwner) {
    return owner == folderOwner || owner == 0;
}

// Stricter than OwnerOfFolderOrRoot: a file of root's is refused here unless this user is root.
bool ThisUser(uid_t owner, uid_t folderOwner) {
    return owner == ::geteuid() && folderOwner == ::geteuid();
}

// The own configuration folder, held, when it is this user's and nobody else may write it.
HeldFolder TrustedOwnSettings(const QString& dataFolder) {
    const QString path = OwnSettingsFolder(dataFolder);
    if (path.isEmpty()) {
        return {};
    }
    HeldFolder folder = HeldFolder::Open(path);
    // The status is that of the folder held open, and the same handle serves the later reads, so
    // the check and the reads concern one folder even if its name is changed in between.
    if (folder.ok() &&
        (folder.status().st_uid != ::geteuid() || !NobodyElseWrites(folder.status()))) {
        return {};
    }
    return folder;
}

// Makes each missing folder of path this user's alone.
bool MakePrivateFolders(const QString& path) {
    // Works from the root down, for example /home, then /home/a, then /home/a/.config; the path
    // must be absolute, since each step starts with a slash.
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    QString made;
    for (const QString& part : parts) {
        made += u'/' + part;
        const QByteArray name = QFile::encodeName(made);
        // A name already there is passed over and keeps its mode and owner. It may also be a plain
        // file, hence the test for a folder at the end.
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return QFileInfo(path).isDir();
}

// The own configuration folder made when missing, with a note of which data folder the files
// beside it belong to, for a person who looks; false when it is not this user's alone.
bool MakeOwnSettings(const QString& dataFolder) {
    const QString folder = OwnSettingsFolder(dataFolder);
    if (folder.isEmpty() || !MakePrivateFolders(folder)) {
        return false;
    }
    // Written only while missing. A failure is ignored, since the note is for people and no
    // reading depends on it.
    if (!QFileInfo::exists(QDir(folder).filePath(kFolderNote))) {
        [[maybe_unused]] const ReplaceResult noted = ReplaceOwnFile(
            QDir(folder).filePath(kFolderNote), CanonicalFolder(dataFolder).toUtf8() + '\n');
    }
    // MakePrivateFolders accepts folders that already existed, so owner and mode are checked here
    // once more.
    return TrustedOwnSettings(dataFolder).ok();
}

} // namespace

QString OwnSettingsFolder(const QString& dataFolder) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty()) {
        return {};
    }
    // The canonical path is hashed, so a link and its target share one key, while a renamed or
    // moved data folder gets a new one. The 16 hex digits are the first 8 bytes of the digest.
    const QByteArray digest =
        QCryptographicHash::hash(CanonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return QDir(config).filePath(QStringLiteral("sansu/") + QString::fromLatin1(digest));
}

TeacherFile ReadTeacherFile(const QString& dataFolder, const QString& name) {
    TeacherFile file;
    const HeldFolder data = HeldFolder::Open(dataFolder);
    if (data.ok() && ReadTrusted(data, name, OwnerOfFolderOrRoot, file.sections)) {
        file.place = TeacherFilePlace::DataFolder;
        file.path = QDir(dataFolder).filePath(name);
        return file;
    }
    const HeldFolder own = TrustedOwnSettings(dataFolder);
    if (own.ok() && ReadTrusted(own, name, ThisUser, file.sections)) {
        file.place = TeacherFilePlace::OwnSettings;
        file.path = QDir(own.path()).filePath(name);
        return file;
    }
    file.sections.clear();
    return file;
}

bool UntrustedInDataFolder(const QString& dataFolder, const QString& name) {
    const HeldFolder data = HeldFolder::Open(dataFolder);
    SectionArray ignored;
    struct stat st {};
    // The name is looked up without following a link, so a link that leads nowhere counts as
    // present too. A missing name gives false, not a refusal.
    return data.ok() &&
           ::fstatat(data.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           !ReadTrusted(data, name, OwnerOfFolderOrRoot, ignored);
}

TeacherFilePlace SavePlace(const QString& dataFolder) {
    struct stat st {};
    // This stat follows links: a data folder reached through one is judged by the owner of the
    // folder it leads to.
    if (::stat(QFile::encodeName(dataFolder).constData(), &st) == 0 &&
        (st.st_uid == ::geteuid() || ::geteuid() == 0)) {
        return TeacherFilePlace::DataFolder;
    }
    return OwnSettingsFolder(dataFolder).isEmpty() ? TeacherFilePlace::None
                                                   : TeacherFilePlace::OwnSettings;
}

QString TeacherFilePath(const QString& dataFolder, const QString& name, TeacherFilePlace place) {
    switch (place) {
    case TeacherFilePlace::DataFolder:
        return QDir(dataFolder).filePath(name);
    case TeacherFilePlace::OwnSettings:
        return QDir(OwnSettingsFolder(dataFolder)).filePath(name);
    case TeacherFilePlace::None:
        break;
    }
    return {};
}

IniWriteResult SaveTeacherFile(const QString& dataFolder, const QString& name,
                               std::span<const IniSection> sections) {
    const TeacherFilePlace place = SavePlace(dataFolder);
    // The folder owner's copy is the one read: another copy of this user's would never count.
    if (place == TeacherFilePlace::None ||
        !TeacherFileChangeable(ReadTeacherFile(dataFolder, name), dataFolder)) {
        return IniWriteResult::FolderNotWritable;
    }
    // Checked before writing, because ReadTeacherFile would pass over a file in a folder that
    // others may write.
    if (place == TeacherFilePlace::OwnSettings && !MakeOwnSettings(dataFolder)) {
        return IniWriteResult::FolderNotWritable;
    }
    return WriteOwnIniSections(sections, TeacherFilePath(dataFolder, name, place));
}

bool WriteOwnNote(const QString& dataFolder, const QString& name, const QByteArray& bytes) {
    return MakeOwnSettings(dataFolder) &&
           ReplaceOwnFile(QDir(OwnSettingsFolder(dataFolder)).filePath(name), bytes) ==
               ReplaceResult::Ok;
}

bool OwnNoteExists(const QString& dataFolder, const QString& name) {
    const HeldFolder own = TrustedOwnSettings(dataFolder);
    struct stat st {};
    return own.ok() &&
           ::fstatat(own.fd(), QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RemoveTeacherFile(const QString& dataFolder, const QString& name) {
    const QString path = TeacherFilePath(dataFolder, name, SavePlace(dataFolder));
    if (path.isEmpty()) {
        return false;
    }
    // A name that was already gone counts as removed. Only the copy at SavePlace is touched, so
    // ReadTeacherFile may still find one in the other place.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// For example, a user who reads the folder owner's copy has DataFolder in file.place but
// OwnSettings from SavePlace, and gets false.
bool TeacherFileChangeable(const TeacherFile& file, const QString& dataFolder) {
    return file.place == TeacherFilePlace::None || file.place == SavePlace(dataFolder);
}

} // namespace Module1
