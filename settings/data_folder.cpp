#include "settings/data_folder.h"

#include "settings/settings_state.h"
#include "settings/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Module1 {

namespace {

QString Absolute(const QString& dir) {
    return WithTrailingSeparator(QDir::cleanPath(QDir(dir).absolutePath()));
}

constexpr QFile::Permissions kDataFilePermissions = QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadUser | QFile::WriteUser |
                                                    QFile::ReadGroup | QFile::ReadOther;

// Copies through a temporary name, so a folder never holds half a settings file.
bool CopyWhole(const QString& from, const QString& to) {
    const QString partial = to + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(from, partial)) {
        return false;
    }
    QFile::setPermissions(partial, kDataFilePermissions);
    // Another copy starting at the same moment may have put the file there first: keep it.
    if (QFileInfo::exists(to) || !QFile::rename(partial, to)) {
        QFile::remove(partial);
    }
    return QFileInfo::exists(to);
}

} // namespace

QStringList ShippedSettingsFiles() {
    return {QStringLiteral("msg.ini"),      QStringLiteral("kazu.ini"),
            QStringLiteral("tashizan.ini"), QStringLiteral("hikizan.ini"),
            QStringLiteral("kankei.ini"),   QStringLiteral("kakezan.ini")};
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
    } else if (plan.shippedDir == program && inputs.programDirWritable) {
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

QString PrepareDataFolder(const DataFolderPlan& plan) {
    const QString dir = plan.dataDir;
    switch (plan.kind) {
    case DataFolderKind::Portable:
        return {};
    case DataFolderKind::Named:
        // A mistyped or unmounted class folder must not quietly become a new, empty one.
        if (!QFileInfo(dir).isDir()) {
            return QStringLiteral("the data folder %1 does not exist").arg(dir);
        }
        break;
    case DataFolderKind::PerUser:
        if (dir.isEmpty()) {
            return QStringLiteral("no per-user data folder: HOME is not set");
        }
        if (!QDir().mkpath(dir)) {
            return QStringLiteral("the data folder %1 cannot be created").arg(dir);
        }
        break;
    }
    if (!QFileInfo(dir).isWritable()) {
        return QStringLiteral("the data folder %1 cannot be written").arg(dir);
    }
    for (const QString& name : ShippedSettingsFiles()) {
        if (!QFileInfo::exists(dir + name) && QFileInfo::exists(plan.shippedDir + name) &&
            !CopyWhole(plan.shippedDir + name, dir + name)) {
            return QStringLiteral("%1 cannot be copied into %2").arg(name, dir);
        }
    }
    if (!QFileInfo::exists(dir + kGradeRecordFile)) {
        QFile grades(dir + kGradeRecordFile);
        if (!grades.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
            !QFileInfo::exists(dir + kGradeRecordFile)) {
            return QStringLiteral("%1 cannot be created in %2").arg(kGradeRecordFile, dir);
        }
    }
    return {};
}

QString ChosenDataFolder(const QString& programDir) {
    return DataFolder.isEmpty() ? programDir : DataFolder;
}

QString ShippedDataDir() {
    return ShippedDataFolder.isEmpty() ? AppDir : WithTrailingSeparator(ShippedDataFolder);
}

} // namespace Module1
