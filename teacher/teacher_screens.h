#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Teacher {
void RegisterTeacherDeskScreens(); // せいせき, プリント印刷
}
