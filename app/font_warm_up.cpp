#include "app/font_warm_up.h"

#include "toolkit/shared_library.h"

namespace App {

FontConfigWarmUp::FontConfigWarmUp() {
    // Qt's text rendering links fontconfig already; without it there is nothing to warm.
    void* fontconfig = Toolkit::OpenLibrary("libfontconfig.so.1");
    int (*init)() = nullptr;
    if (!Toolkit::Resolve(fontconfig, "FcInit", init)) {
        return;
    }
    thread_ = std::thread([init] { init(); });
}

FontConfigWarmUp::~FontConfigWarmUp() {
    Join();
}

void FontConfigWarmUp::Join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace App
