#pragma once
// Opening a file in the desktop's default viewer for plain text and watching that viewer's
// process until it ends. GLib stays inside the source file: its headers clash with Qt's.

#include <QString>

class QDialog;
class QWidget;

namespace Toolkit {

enum class ViewerOutcome {
    Watching,     // a new viewer process was started; its id is in pid
    NotWatchable, // the file was handed over, but no process can be watched (e.g. a running
                  // viewer took it over through D-Bus)
    NoViewer,     // the desktop names no viewer for plain text
    LaunchFailed, // the viewer could not be started
};

struct ViewerLaunch {
    ViewerOutcome outcome = ViewerOutcome::NoViewer;
    int pid = 0;
};

// Starts the default plain-text viewer on path, passed as one file URI and never through a
// shell. The caller must call ViewerRunning until it returns false whenever pid > 0. Without
// GIO the file is handed to the desktop's opener and nothing can be watched.
ViewerLaunch OpenInTextViewer(const QString& path);

// While the process runs: waits, running events, until an event was handled or the process
// ended, and says whether it still runs. Once it has ended it is reaped and false is returned.
// A loop over it therefore sleeps between events instead of polling.
bool ViewerRunning(int pid);

// True when GIO is installed and the desktop currently names a default viewer for plain text.
bool HaveTextViewer();

// Shows text in a window of the program's own, to read and nothing else: no editor, no way to
// other files. The window deletes itself once closed.
QDialog* ShowTextToRead(QWidget* parent, const QString& title, const QString& text);

} // namespace Toolkit
