#include "app/program_start.h"
#include "app/all_screens.h"
#include "app/font_check.h"
#include "app/font_warm_up.h"
#include "app/single_instance.h"
#include "settings/command_line.h"
#include "settings/data_folder.h"
#include "settings/program_scale.h"
#include "settings/startup.h"
#include "toolkit/message_box.h"
#include "toolkit/platform.h"
#include "toolkit/screen.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace {

void Say(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

[[noreturn]] void NoDisplay() {
    Say(stderr, QStringLiteral("sansu: no display to show a window on: start it on a desktop "
                               "(DISPLAY or WAYLAND_DISPLAY)\n"));
    std::_Exit(1);
}

// With no window system Qt would abort with several lines; the program says it in one.
std::vector<std::pair<QtMsgType, QString>> gHeldMessages;
QtMessageHandler gDefaultHandler = nullptr;
void HoldWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        NoDisplay();
    }
    gHeldMessages.emplace_back(type, text);
}

bool NoDisplayAtAll(const QStringList& arguments) {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           !arguments.contains(QStringLiteral("-platform"));
}

} // namespace

namespace App {

int RunProgram(int argc, char* argv[], const StartScreenHook& shown) {
    // Under a file-size limit a save then fails with a message instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const Module1::CommandLine line = Module1::ParseCommandLine(arguments);
    switch (line.action) {
    case Module1::CommandLine::Action::Help:
        Say(stdout, Module1::HelpText());
        return 0;
    case Module1::CommandLine::Action::Version:
        Say(stdout, Module1::VersionText());
        return 0;
    case Module1::CommandLine::Action::Error:
        Say(stderr, QStringLiteral("sansu: %1 (see sansu --help)\n").arg(line.error));
        return 2;
    case Module1::CommandLine::Action::Run:
        break;
    }
    if (NoDisplayAtAll(arguments)) {
        NoDisplay();
    }

    // Qt takes its own options (-platform, -style ...) out of argv; ours are gone already.
    std::vector<QByteArray> passedOn;
    for (const QString& arg : line.passedOn) {
        passedOn.push_back(arg.toLocal8Bit());
    }
    std::vector<char*> qtArgv;
    for (QByteArray& arg : passedOn) {
        qtArgv.push_back(arg.data());
    }
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(passedOn.size());

    // The teacher's larger scale is Qt's own, so it is read before the window system starts.
    Toolkit::ScaleWholeProgram(Module1::ReadProgramScale(
        Module1::PlanDataFolder(
            Module1::CurrentDataFolderInputs(Toolkit::ExecutableDir(), line.dataDir))
            .dataDir));

    Toolkit::KeepFromStartingASessionBus();
    FontWarmUp fonts;
    gDefaultHandler = qInstallMessageHandler(HoldWhileStarting);
    QApplication app(qtArgc, qtArgv.data());
    // The warm-up works in the application's font database, so it ends before the application.
    const auto endWarmUp = qScopeGuard([&fonts] { fonts.Join(); });
    qInstallMessageHandler(gDefaultHandler);
    for (const auto& [type, text] : gHeldMessages) {
        qt_message_output(type, {}, text);
    }
    gHeldMessages.clear();
    // Not before: the hook's list is the main thread's alone.
    fonts.ApplicationReady();
    if (QCoreApplication::arguments().size() > 1) {
        Say(stderr, QStringLiteral("sansu: unknown argument %1 (see sansu --help)\n")
                        .arg(QCoreApplication::arguments().at(1)));
        return 2;
    }
    PrepareApplication();

    const Module1::DataFolderPlan plan = Module1::PlanDataFolder(
        Module1::CurrentDataFolderInputs(Toolkit::ExecutableDir(), line.dataDir));
    if (const QString problem = Module1::PrepareDataFolder(plan); !problem.isEmpty()) {
        Say(stderr, QStringLiteral("sansu: %1\n").arg(problem));
        Toolkit::MsgBox(problem, Toolkit::MsgStyle::ErrorOk, QStringLiteral("エラー"));
        return 1;
    }
    if (Module1::NameUnreadable(plan.dataDir)) {
        // The start screen tells the teacher as well; the folder is never swapped for another.
        Say(stderr, QStringLiteral("sansu: フォルダ %1 の名前に読めない文字があります。"
                                   "フォルダの名前を英数字に変えてください。\n")
                        .arg(plan.dataDir));
    }
    Module1::SetAppDir(plan.dataDir);
    Module1::ShippedDataFolder = plan.shippedDir;

    SingleInstance instance(plan.dataDir, BringWindowsToFront);
    if (!instance.Claim()) {
        return 0;
    }
    // Only the copy that holds the folder's claim, so that no save of a running copy is cut.
    Module1::RemoveLeftovers(plan.dataDir);
    fonts.Join();
    QWidget* start = ShowStartScreen();
    if (start == nullptr) {
        return 1;
    }
    TellWhenNoJapaneseFont(start);
    if (shown) {
        shown(start);
    }
    return QApplication::exec();
}

} // namespace App
