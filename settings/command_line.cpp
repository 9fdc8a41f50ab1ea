#include "settings/command_line.h"

#include "settings/data_folder.h"

namespace Module1 {

namespace {
const QString kDataDirOption = QStringLiteral("--data-dir");
} // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (i == 0) {
            line.passedOn << arg;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (arg == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (arg == kDataDirOption || arg.startsWith(kDataDirOption + QLatin1Char('='))) {
            const bool joined = arg != kDataDirOption;
            if (!joined && i + 1 == arguments.size()) {
                line.action = CommandLine::Action::Error;
                line.error = QStringLiteral("--data-dir needs a folder");
                return line;
            }
            line.dataDir = joined ? arg.mid(kDataDirOption.size() + 1) : arguments[++i];
            if (line.dataDir.isEmpty()) {
                line.action = CommandLine::Action::Error;
                line.error = QStringLiteral("--data-dir needs a folder");
                return line;
            }
        } else {
            line.passedOn << arg;
        }
    }
    return line;
}

QString HelpText() {
    return QStringLiteral(
               "Usage: sansu [--data-dir DIR]\n"
               "ふもりんさんすう: an arithmetic and counting drill for young children.\n"
               "\n"
               "  --data-dir DIR  keep the settings files and the grade record seiseki.txt in "
               "DIR\n"
               "                  (an existing folder, for instance one a class shares)\n"
               "  --help          show this text and exit\n"
               "  --version       show the version and exit\n"
               "\n"
               "Without --data-dir the folder comes from %1; without that, a program\n"
               "folder the user can write holds the files beside the program, and otherwise\n"
               "each user gets ~/.local/share/%2, filled on first start.\n")
        .arg(kDataDirVariable, kUserFolderName);
}

QString VersionText() {
    return QStringLiteral("sansu " SANSU_VERSION "\n");
}

} // namespace Module1
