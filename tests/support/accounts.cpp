#include "support/accounts.h"

#include "files/cp932.h"
#include "files/whole_file.h"
#include "settings/class_list.h"
#include "settings/data_folder.h"
#include "settings/startup.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>

namespace TestSupport {

bool CanActAsOthers() {
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

void StartAs(QProcess& process, uid_t uid, const QString& umask, const QStringList& arguments) {
    QStringList all{QStringLiteral("--reuid=%1").arg(uid),
                    QStringLiteral("--regid=%1").arg(uid),
                    QStringLiteral("--groups=%1").arg(kClass),
                    QStringLiteral("--"),
                    QCoreApplication::applicationFilePath(),
                    QStringLiteral("--actor"),
                    umask};
    all << arguments;
    process.start(QStringLiteral("setpriv"), all);
}

ActorRun RunAs(uid_t uid, const QString& umask, const QStringList& arguments,
               const QString& config) {
    QProcess process;
    if (!config.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        process.setProcessEnvironment(environment);
    }
    StartAs(process, uid, umask, arguments);
    ActorRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

bool LockWholeFile(const QString& path) {
    const int fd = ::open(Name(path).constData(), O_RDWR | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool PrepareClassFolder(const QString& dir) {
    Module1::DataFolderPlan plan;
    plan.kind = Module1::DataFolderKind::Named;
    plan.dataDir = Module1::WithTrailingSeparator(dir);
    plan.shippedDir = QStringLiteral(SANSU_SOURCE_DIR "/data/");
    if (!Module1::PrepareDataFolder(plan).isEmpty()) {
        return false;
    }
    const std::optional<QByteArray> list =
        Module1::EncodeCp932(QStringLiteral("[名簿]\r\n3=あおき\r\n5=いとう\r\n"));
    return Module1::CreateFileWhole(plan.dataDir + Module1::kClassListFile, list.value_or("")) ==
           Module1::ReplaceResult::Ok;
}

QByteArray Name(const QString& path) {
    return QFile::encodeName(path);
}

struct stat Status(const QString& path) {
    struct stat st {};
    ::lstat(Name(path).constData(), &st);
    return st;
}

OpenTree::OpenTree() {
    ::chmod(Name(dir_.path()).constData(), 0755);
}

QString OpenTree::Path(const QString& relative) const {
    return dir_.path() + QLatin1Char('/') + relative;
}

QString OpenTree::MakeFolder(const QString& relative, uid_t owner, gid_t group, mode_t mode) const {
    const QString path = Path(relative);
    QDir().mkpath(path);
    ::chown(Name(path).constData(), owner, group);
    ::chmod(Name(path).constData(), mode);
    return path;
}

QString OpenTree::MakeFile(const QString& relative, uid_t owner, mode_t mode,
                           const QByteArray& bytes) const {
    const QString path = Path(relative);
    WriteBytes(path, bytes);
    ::chown(Name(path).constData(), owner, owner);
    ::chmod(Name(path).constData(), mode);
    return path;
}

} // namespace TestSupport
