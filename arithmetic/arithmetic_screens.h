#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Arithmetic {
void RegisterArithmeticScreens(); // たしざん … かけざん, カード, カード1, プリント, プリント1
void RegisterMenuScreens();
void RegisterCardScreens();
void RegisterWorksheetScreens();
} // namespace Arithmetic
