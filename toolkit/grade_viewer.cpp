#include "toolkit/grade_viewer.h"

#include "toolkit/platform.h"
#include "toolkit/screen.h"
#include "toolkit/shared_library.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <memory>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Toolkit {

namespace {

constexpr const char* kPlainText = "text/plain";
// Without a pidfd (a kernel before 5.3) the viewer's end is looked for this often.
constexpr int kSlowPollMs = 250;

struct Gio {
    decltype(&g_app_info_get_default_for_type) app_info_get_default_for_type = nullptr;
    decltype(&g_app_info_launch_uris) app_info_launch_uris = nullptr;
    decltype(&g_desktop_app_info_get_type) desktop_app_info_get_type = nullptr;
    decltype(&g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager =
        nullptr;
    decltype(&g_file_new_for_path) file_new_for_path = nullptr;
    decltype(&g_file_get_uri) file_get_uri = nullptr;
    decltype(&g_type_check_instance_is_a) type_check_instance_is_a = nullptr;
    decltype(&g_object_unref) object_unref = nullptr;
    decltype(&g_free) free = nullptr;
    decltype(&g_list_append) list_append = nullptr;
    decltype(&g_list_free) list_free = nullptr;
    decltype(&g_error_free) error_free = nullptr;
};

bool ResolveGio(void* lib, Gio& g) {
    return Toolkit::Resolve(lib, "g_app_info_get_default_for_type",
                            g.app_info_get_default_for_type) &&
           Toolkit::Resolve(lib, "g_app_info_launch_uris", g.app_info_launch_uris) &&
           Toolkit::Resolve(lib, "g_desktop_app_info_get_type", g.desktop_app_info_get_type) &&
           Toolkit::Resolve(lib, "g_desktop_app_info_launch_uris_as_manager",
                            g.desktop_app_info_launch_uris_as_manager) &&
           Toolkit::Resolve(lib, "g_file_new_for_path", g.file_new_for_path) &&
           Toolkit::Resolve(lib, "g_file_get_uri", g.file_get_uri) &&
           Toolkit::Resolve(lib, "g_type_check_instance_is_a", g.type_check_instance_is_a) &&
           Toolkit::Resolve(lib, "g_object_unref", g.object_unref) &&
           Toolkit::Resolve(lib, "g_free", g.free) &&
           Toolkit::Resolve(lib, "g_list_append", g.list_append) &&
           Toolkit::Resolve(lib, "g_list_free", g.list_free) &&
           Toolkit::Resolve(lib, "g_error_free", g.error_free);
}

// Null when GIO is not installed; GObject and GLib come with it.
const Gio* GioLibrary() {
    return Toolkit::LoadFunctions<Gio>("libgio-2.0.so.0", ResolveGio);
}

// Several processes may be spawned for several files; with one file the first is the viewer.
void RememberPid(GDesktopAppInfo*, GPid pid, gpointer data) {
    auto* remembered = static_cast<GPid*>(data);
    if (*remembered <= 0) {
        *remembered = pid;
    }
}

QString UriOf(const Gio& gio, const QString& path) {
    GFile* file = gio.file_new_for_path(QFile::encodeName(path).constData());
    gchar* uri = gio.file_get_uri(file);
    const QString result = QString::fromUtf8(uri);
    gio.free(uri);
    gio.object_unref(file);
    return result;
}

ViewerLaunch Failed(const Gio& gio, GError* error) {
    qWarning("The text viewer could not be started: %s", error ? error->message : "");
    if (error != nullptr) {
        gio.error_free(error);
    }
    return {ViewerOutcome::LaunchFailed, 0};
}

ViewerLaunch LaunchWatched(const Gio& gio, GDesktopAppInfo* app, GList* uris) {
    GPid pid = 0;
    GError* error = nullptr;
    // Not reaped by GLib, so that waitpid can see the viewer end.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    if (!gio.desktop_app_info_launch_uris_as_manager(app, uris, nullptr, flags, nullptr, nullptr,
                                                     RememberPid, &pid, &error)) {
        return Failed(gio, error);
    }
    if (pid <= 0) {
        return {ViewerOutcome::NotWatchable, 0};
    }
    return {ViewerOutcome::Watching, static_cast<int>(pid)};
}

ViewerLaunch LaunchUnwatched(const Gio& gio, GAppInfo* app, GList* uris) {
    GError* error = nullptr;
    if (!gio.app_info_launch_uris(app, uris, nullptr, &error)) {
        return Failed(gio, error);
    }
    return {ViewerOutcome::NotWatchable, 0};
}

// Without GIO the desktop's own opener is asked, which gives no process to wait for.
ViewerLaunch LaunchWithoutGio(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path))
               ? ViewerLaunch{ViewerOutcome::NotWatchable, 0}
               : ViewerLaunch{ViewerOutcome::LaunchFailed, 0};
}

// True once the process has ended (it is reaped then) or is no child of ours.
bool Ended(int pid) {
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (result == -1 && errno == EINTR) {
            continue;
        }
        return result != 0;
    }
}

// What wakes the event loop when the watched viewer ends: its pidfd becoming readable, or, where
// the kernel has none, a slow timer. Events other than these wake the loop anyway.
class EndWatch {
public:
    explicit EndWatch(int pid) : pid_(pid) {
#ifdef SYS_pidfd_open
        pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#endif
        if (pidfd_ >= 0) {
            notifier_ = std::make_unique<QSocketNotifier>(pidfd_, QSocketNotifier::Read);
        } else {
            timer_ = std::make_unique<QTimer>();
            timer_->start(kSlowPollMs);
        }
    }
    ~EndWatch() {
        notifier_.reset();
        if (pidfd_ >= 0) {
            ::close(pidfd_);
        }
    }
    EndWatch(const EndWatch&) = delete;
    EndWatch& operator=(const EndWatch&) = delete;
    int Pid() const {
        return pid_;
    }

private:
    int pid_;
    int pidfd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> timer_;
};

std::unique_ptr<EndWatch>& CurrentWatch() {
    static std::unique_ptr<EndWatch> watch;
    return watch;
}

} // namespace

ViewerLaunch OpenInTextViewer(const QString& path) {
    const Gio* gio = GioLibrary();
    if (gio == nullptr) {
        return LaunchWithoutGio(path);
    }
    GAppInfo* app = gio->app_info_get_default_for_type(kPlainText, FALSE);
    if (app == nullptr) {
        return {ViewerOutcome::NoViewer, 0};
    }
    const QByteArray uri = UriOf(*gio, path).toUtf8();
    GList* uris = gio->list_append(nullptr, const_cast<char*>(uri.constData()));
    const bool desktopEntry = gio->type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(app),
                                                            gio->desktop_app_info_get_type());
    const ViewerLaunch launch =
        desktopEntry ? LaunchWatched(*gio, reinterpret_cast<GDesktopAppInfo*>(app), uris)
                     : LaunchUnwatched(*gio, app, uris);
    gio->list_free(uris);
    gio->object_unref(app);
    return launch;
}

bool ViewerRunning(int pid) {
    std::unique_ptr<EndWatch>& watch = CurrentWatch();
    if (pid <= 0 || Ended(pid)) {
        watch.reset();
        return false;
    }
    if (!watch || watch->Pid() != pid) {
        watch = std::make_unique<EndWatch>(pid);
    }
    // Sleeps until there is something to do: an event for the screens, or the viewer's end.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (Ended(pid)) {
        watch.reset();
        return false;
    }
    return true;
}

bool HaveTextViewer() {
    const Gio* gio = GioLibrary();
    if (gio == nullptr) {
        return false;
    }
    GAppInfo* app = gio->app_info_get_default_for_type(kPlainText, FALSE);
    if (app == nullptr) {
        return false;
    }
    gio->object_unref(app);
    return true;
}

QDialog* ShowTextToRead(QWidget* parent, const QString& title, const QString& text) {
    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("Form_textToRead"));
    dialog->setWindowTitle(title);
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new QPlainTextEdit(dialog);
    view->setObjectName(QStringLiteral("Text_toRead"));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A line too long for a small or enlarged screen goes on below rather than out of sight.
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = view->font();
    font.setPointSizeF(std::max(font.pointSizeF(), 14.0)); // a child reads it
    view->setFont(font);
    view->setPlainText(text);
    view->setAccessibleName(title);
    // The newest lines are at the end.
    view->moveCursor(QTextCursor::End);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("Command_close"));
    close->setText(QStringLiteral("とじる"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    ResizeWithinAvailableArea(dialog, AvailableAreaPx().size() * 3 / 4);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    view->setFocus();
    return dialog;
}

} // namespace Toolkit
