#include "screens/grade_viewer.h"

#include <QFile>

#include <cerrno>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace Screens {

namespace {

constexpr const char* kPlainText = "text/plain";

// Several processes may be spawned for several files; with one file the first is the viewer.
void RememberPid(GDesktopAppInfo*, GPid pid, gpointer data) {
    auto* remembered = static_cast<GPid*>(data);
    if (*remembered <= 0) {
        *remembered = pid;
    }
}

QString UriOf(const QString& path) {
    GFile* file = g_file_new_for_path(QFile::encodeName(path).constData());
    gchar* uri = g_file_get_uri(file);
    const QString result = QString::fromUtf8(uri);
    g_free(uri);
    g_object_unref(file);
    return result;
}

ViewerLaunch LaunchWatched(GDesktopAppInfo* app, GList* uris) {
    GPid pid = 0;
    GError* error = nullptr;
    // Not reaped by GLib, so that waitpid can see the viewer end.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    const gboolean launched = g_desktop_app_info_launch_uris_as_manager(
        app, uris, nullptr, flags, nullptr, nullptr, RememberPid, &pid, &error);
    if (!launched) {
        qWarning("The text viewer could not be started: %s", error ? error->message : "");
        g_clear_error(&error);
        return {ViewerOutcome::LaunchFailed, 0};
    }
    if (pid <= 0) {
        return {ViewerOutcome::NotWatchable, 0};
    }
    return {ViewerOutcome::Watching, static_cast<int>(pid)};
}

ViewerLaunch LaunchUnwatched(GAppInfo* app, GList* uris) {
    GError* error = nullptr;
    if (!g_app_info_launch_uris(app, uris, nullptr, &error)) {
        qWarning("The text viewer could not be started: %s", error ? error->message : "");
        g_clear_error(&error);
        return {ViewerOutcome::LaunchFailed, 0};
    }
    return {ViewerOutcome::NotWatchable, 0};
}

} // namespace

ViewerLaunch OpenInTextViewer(const QString& path) {
    GAppInfo* app = g_app_info_get_default_for_type(kPlainText, FALSE);
    if (app == nullptr) {
        return {ViewerOutcome::NoViewer, 0};
    }
    const QByteArray uri = UriOf(path).toUtf8();
    GList* uris = g_list_append(nullptr, const_cast<char*>(uri.constData()));
    const ViewerLaunch launch = G_IS_DESKTOP_APP_INFO(app)
                                    ? LaunchWatched(G_DESKTOP_APP_INFO(app), uris)
                                    : LaunchUnwatched(app, uris);
    g_list_free(uris);
    g_object_unref(app);
    return launch;
}

bool ViewerRunning(int pid) {
    if (pid <= 0) {
        return false;
    }
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        if (result == 0) {
            return true;
        }
        if (result == -1 && errno == EINTR) {
            continue;
        }
        // Ended and reaped now, or no longer our child: either way nothing is left to wait for.
        return false;
    }
}

bool HaveTextViewer() {
    GAppInfo* app = g_app_info_get_default_for_type(kPlainText, FALSE);
    if (app == nullptr) {
        return false;
    }
    g_object_unref(app);
    return true;
}

} // namespace Screens
