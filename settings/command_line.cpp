#include "settings/command_line.h"

#include "settings/data_folder.h"

namespace Module1 {

namespace {
const QString kDataDirOption = QStringLiteral("--data-dir");

// Qt's own options, which it takes out of the arguments itself; with one dash or two, and those
// with a value also as name=value.
bool IsQtOption(const QString& arg, bool& takesValue) {
    static const QStringList withValue{QStringLiteral("platform"),
                                       QStringLiteral("platformpluginpath"),
                                       QStringLiteral("platformtheme"),
                                       QStringLiteral("plugin"),
                                       QStringLiteral("qwindowgeometry"),
                                       QStringLiteral("qwindowicon"),
                                       QStringLiteral("qwindowtitle"),
                                       QStringLiteral("session"),
                                       QStringLiteral("display"),
                                       QStringLiteral("geometry"),
                                       QStringLiteral("name"),
                                       QStringLiteral("title"),
                                       QStringLiteral("style"),
                                       QStringLiteral("stylesheet"),
                                       QStringLiteral("qmljsdebugger"),
                                       QStringLiteral("dialogs"),
                                       QStringLiteral("fontengine"),
                                       QStringLiteral("visual")};
    static const QStringList flags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                   QStringLiteral("nograb"), QStringLiteral("dograb"),
                                   QStringLiteral("sync")};
    if (!arg.startsWith(QLatin1Char('-'))) {
        return false;
    }
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        takesValue = false;
        return withValue.contains(name.left(equals));
    }
    takesValue = withValue.contains(name);
    return takesValue || flags.contains(name);
}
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
        } else if (bool takesValue = false; IsQtOption(arg, takesValue)) {
            line.passedOn << arg;
            if (takesValue && i + 1 < arguments.size()) {
                line.passedOn << arguments[++i];
            }
        } else {
            // Said before any window system is looked for, so a typing error is told as such.
            line.action = CommandLine::Action::Error;
            line.error = QStringLiteral("unknown argument %1").arg(arg);
            return line;
        }
    }
    return line;
}

QString HelpText() {
    return QStringLiteral(
               "Usage: sansu [--data-dir DIR] [Qt's options]\n"
               "       sansu -h | --help | --version\n"
               "ふもりんさんすう (さんすうドリル): an arithmetic and counting drill for young "
               "children.\n"
               "\n"
               "Options:\n"
               "  --data-dir DIR, --data-dir=DIR\n"
               "                  keep the settings files and the grade record seiseki.txt in "
               "DIR\n"
               "                  (an existing folder, for instance one a class shares)\n"
               "  -h, --help      show this text and exit\n"
               "  --version       show the version and exit\n"
               "Qt's own options (-platform NAME, -style NAME, -display DISPLAY ...) go to Qt.\n"
               "\n"
               "Without --data-dir the folder comes from %1; without that, a program\n"
               "folder the user can write holds the files beside the program, and otherwise\n"
               "each user gets ~/.local/share/%2, filled on first start.\n"
               "\n"
               "Environment:\n"
               "  %1    the data folder, when --data-dir is not given\n"
               "  XDG_DATA_HOME     where the user's own folder %2/ is made (~/.local/share)\n"
               "  XDG_CONFIG_HOME   where a teacher's own further-folder list and password\n"
               "                    are kept, in sansu/ (~/.config)\n"
               "  XDG_RUNTIME_DIR   where the claim of one copy per data folder lives\n"
               "                    (else runtime-USER in the temporary folder, TMPDIR)\n"
               "  QT_SCALE_FACTOR   draws every window larger, times the teacher's "
               "表示の大きさ\n"
               "  DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM\n"
               "                    the display to show the windows on\n"
               "\n"
               "Exit status:\n"
               "  0  the program ended from its start screen, or handed over to the copy\n"
               "     already running for the same data folder\n"
               "  1  no display, or the data folder cannot be found, made or written\n"
               "  2  an unknown option, or --data-dir without a folder\n"
               "\n"
               "See sansu(6).\n")
        .arg(kDataDirVariable, kUserFolderName);
}

QString ProgramVersion() {
    return QStringLiteral(SANSU_VERSION);
}

QString VersionText() {
    return QStringLiteral("sansu ") + ProgramVersion() + QLatin1Char('\n');
}

} // namespace Module1
