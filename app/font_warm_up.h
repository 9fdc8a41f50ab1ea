#pragma once
// Fontconfig reads its configuration and the font list the first time any text is measured,
// which is most of the work before the start screen can paint. Started on a thread of its own
// before the window system is connected, it overlaps with that connection.

#include <thread>

namespace App {

class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Waits until fontconfig is ready; call before the first text is laid out, since a second
    // caller meanwhile would load the whole configuration again.
    void Join();

private:
    std::thread thread_;
};

} // namespace App
