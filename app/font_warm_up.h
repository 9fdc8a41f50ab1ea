#pragma once
// Fontconfig reads its configuration and Qt lists the installed fonts the first time any text
// is measured, which is most of the work before the start screen can paint. Done on a thread
// of its own while the window system is connected and the settings are read, it is ready when
// the first text is laid out.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace App {

class FontWarmUp {
public:
    // Starts reading fontconfig's configuration.
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The application object exists: Qt's font list can be made too. Whatever Qt says on the
    // thread goes to the message handler installed then, which must be thread-safe.
    void ApplicationReady();
    // Waits until the thread is done; call before the first text is laid out (a second caller
    // meanwhile would load the whole configuration again) and before the application object
    // goes.
    void Join();

private:
    enum class Step { Waiting, Ready, Cancelled };
    void Go(Step step);

    std::mutex mutex_;
    std::condition_variable changed_;
    Step step_ = Step::Waiting;
    std::thread thread_;
};

} // namespace App
