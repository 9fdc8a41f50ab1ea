#pragma once
// The program's own command-line options; every other argument is left for Qt (-platform ...).

#include <QString>
#include <QStringList>

namespace Module1 {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString dataDir;      // --data-dir DIR or --data-dir=DIR
    QString error;        // one line, for Action::Error
    QStringList passedOn; // the arguments not ours, program name first
};

CommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();
// The program's version, "1.8.0": the one the build was made from.
QString ProgramVersion();

} // namespace Module1
