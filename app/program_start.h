#pragma once
// The program's whole start and run: its options, the window system, the data folder, one copy
// per data folder, the start screen, then the event loop until the program ends. main is this
// alone; the start-up benchmark runs it too, to time the very start a child waits for.

#include <functional>

class QWidget;

namespace App {

// Runs once the start screen has been shown, right before the event loop.
using StartScreenHook = std::function<void(QWidget* startScreen)>;

// The program's exit code.
int RunProgram(int argc, char* argv[], const StartScreenHook& shown = {});

} // namespace App
