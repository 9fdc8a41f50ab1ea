#include "settings/data_folder.h"

#include "files/whole_file.h"
#include "settings/children_folder.h"
#include "settings/drill_kinds.h"
#include "settings/settings_state.h"
#include "settings/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace Module1 {

namespace {

QString Absolute(const QString& dir) {
    return WithTrailingSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
}

// Made whole under the folder's rule for new files; one that another copy starting at the same
// moment has put there first is kept.
bool CopyWhole(const QString& from, const QString& to) {
    const std::optional<QByteArray> bytes = ReadRegularFile(from);
    return bytes && CreateFileWhole(to, *bytes) == ReplaceResult::Ok;
}

// A child's results are nobody else's business: the own folder and what the program keeps in
// it are the user's alone, also where an earlier version made them readable to all.
void MakePrivate(const QString& dir) {
    const QByteArray name = QFile::encodeName(dir);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        return;
    }
    ::chmod(name.constData(), S_IRWXU);
    QStringList files = ShippedSettingsFiles();
    files << kGradeRecordFile;
    for (const QString& file : files) {
        const QByteArray path = QFile::encodeName(dir + file);
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            ::chmod(path.constData(), st.st_mode & S_IRWXU);
        }
    }
}

} // namespace

QStringList ShippedSettingsFiles() {
    QStringList files{QStringLiteral("msg.ini"), QStringLiteral("kazu.ini")};
    for (const DrillKind& kind : kDrillKinds) {
        files << kind.fileName.toString();
    }
    return files;
}

QString ShippedDataDirFor(const QString& programDir) {
    const QString program = Absolute(programDir);
    const QString installed = Absolute(program + QStringLiteral("../share/sansu"));
    if (QDir(program).dirName() == QLatin1String("bin") && QFileInfo(installed).isDir()) {
        return installed;
    }
    return program;
}

DataFolderInputs CurrentDataFolderInputs(const QString& programDir, const QString& optionDir) {
    DataFolderInputs inputs;
    inputs.programDir = programDir;
    inputs.programDirWritable = QFileInfo(programDir).isWritable();
    inputs.optionDir = optionDir;
    inputs.variableDir = qEnvironmentVariable(qUtf8Printable(kDataDirVariable));
    inputs.userDataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return inputs;
}

DataFolderPlan PlanDataFolder(const DataFolderInputs& inputs) {
    DataFolderPlan plan;
    const QString program = Absolute(inputs.programDir);
    plan.shippedDir = ShippedDataDirFor(program);
    const QString named = inputs.optionDir.isEmpty() ? inputs.variableDir : inputs.optionDir;
    if (!named.isEmpty()) {
        plan.kind = DataFolderKind::Named;
        plan.dataDir = Absolute(named);
    } else if (NameUnreadable(program) ||
               (plan.shippedDir == program && inputs.programDirWritable)) {
        // A program folder whose name cannot be read is still the teacher's: the start screen
        // says what is wrong there rather than quietly using another folder.
        plan.kind = DataFolderKind::Portable;
        plan.dataDir = program;
    } else {
        plan.kind = DataFolderKind::PerUser;
        plan.dataDir = inputs.userDataDir.isEmpty()
                           ? QString()
                           : Absolute(inputs.userDataDir + QLatin1Char('/') + kUserFolderName);
    }
    return plan;
}

namespace {
// Where the folder cannot be made or written, the way to another one.
QString AnotherFolder() {
    return QStringLiteral("書き込めるフォルダを --data-dir か %1 で指定してください。")
        .arg(kDataDirVariable);
}
} // namespace

QString PrepareDataFolder(const DataFolderPlan& plan) {
    const QString dir = plan.dataDir;
    switch (plan.kind) {
    case DataFolderKind::Portable:
        PrepareChildrenFolder(dir);
        return {};
    case DataFolderKind::Named:
        if (NameUnreadable(dir)) {
            return QStringLiteral("データのフォルダ %1 の名前に読めない文字があります。"
                                  "フォルダの名前を英数字に変えてください。")
                .arg(dir);
        }
        // A mistyped or unmounted class folder must not quietly become a new, empty one.
        if (!QFileInfo(dir).isDir()) {
            return QStringLiteral("データのフォルダ %1 が見つかりません。").arg(dir);
        }
        break;
    case DataFolderKind::PerUser:
        if (dir.isEmpty()) {
            return QStringLiteral(
                       "データのフォルダが決められません（HOME が設定されていません）。") +
                   AnotherFolder();
        }
        if (!QDir().mkpath(dir)) {
            return QStringLiteral("データのフォルダ %1 を作れません。").arg(dir) + AnotherFolder();
        }
        MakePrivate(dir);
        break;
    }
    if (!QFileInfo(dir).isWritable()) {
        return QStringLiteral("データのフォルダ %1 に書き込めません。"
                              "このフォルダに書き込めるようにするか、")
                   .arg(dir) +
               AnotherFolder();
    }
    for (const QString& name : ShippedSettingsFiles()) {
        if (!QFileInfo::exists(dir + name) && QFileInfo::exists(plan.shippedDir + name) &&
            !CopyWhole(plan.shippedDir + name, dir + name)) {
            return QStringLiteral("%1 を %2 にコピーできません。ディスクの空きを確かめるか、")
                       .arg(name, dir) +
                   AnotherFolder();
        }
    }
    if (!QFileInfo::exists(dir + kGradeRecordFile) &&
        CreateFileWhole(dir + kGradeRecordFile, {}) != ReplaceResult::Ok) {
        return QStringLiteral("%1 を %2 に作れません。ディスクの空きを確かめるか、")
                   .arg(kGradeRecordFile, dir) +
               AnotherFolder();
    }
    // Made before any child's line, with the group's rights; what stands in its way later is
    // told where the teacher and the child look.
    PrepareChildrenFolder(dir);
    return {};
}

int RemoveLeftovers(const QString& dataDir) {
    QStringList names = ShippedSettingsFiles();
    names << kGradeRecordFile;
    return RemoveLeftoverTemporaries(dataDir, names);
}

bool NameUnreadable(const QString& path) {
    // Bytes that are no UTF-8 read as U+FFFD, and that name leads nowhere.
    return path.contains(QChar(0xFFFD)) && !QFileInfo::exists(path);
}

QString ShippedDataDir() {
    return ShippedDataFolder.isEmpty() ? AppDir : WithTrailingSeparator(ShippedDataFolder);
}

} // namespace Module1
