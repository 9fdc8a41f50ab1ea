#include "app/font_warm_up.h"

#include "toolkit/shared_library.h"

#include <QFontDatabase>
#include <QStringList>

namespace App {

FontWarmUp::FontWarmUp() {
    // Qt's text rendering links fontconfig already; without it there is nothing to warm.
    void* fontconfig = Toolkit::OpenLibrary("libfontconfig.so.1");
    int (*init)() = nullptr;
    if (!Toolkit::Resolve(fontconfig, "FcInit", init)) {
        return;
    }
    thread_ = std::thread([this, init] {
        init();
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return step_ != Step::Waiting; });
        if (step_ == Step::Ready) {
            lock.unlock();
            // Qt's font database is thread-safe; its list is shared by every thread.
            (void)QFontDatabase::families();
        }
    });
}

FontWarmUp::~FontWarmUp() {
    Join();
}

void FontWarmUp::Go(Step step) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (step_ == Step::Waiting) {
            step_ = step;
        }
    }
    changed_.notify_one();
}

void FontWarmUp::ApplicationReady() {
    Go(Step::Ready);
}

void FontWarmUp::Join() {
    Go(Step::Cancelled);
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace App
