#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Number {
void RegisterNumberScreens(); // かず and its five drills
}
