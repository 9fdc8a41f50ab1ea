#pragma once
// The one place that knows every screen library: registers each folder's screens with the
// toolkit and prepares the application as the program runs it.

namespace Toolkit {
class Screen;
}

namespace App {
// The application as the program runs it: names, style and every screen registered. Called
// once, right after the QApplication is made, by the program and by the start-up benchmark.
void PrepareApplication();
// Shows スタート, which runs the start-up sequence; nullptr when it could not be shown.
Toolkit::Screen* ShowStartScreen();
void RegisterAllScreens();
} // namespace App
