#pragma once
// The screens of this folder, registered with the toolkit by name.

namespace Arithmetic {
// たしざん … かけざん, カード, カード1, プリント, プリント1, 百ます
void RegisterArithmeticScreens();
void RegisterMenuScreens();
void RegisterCardScreens();
void RegisterWorksheetScreens();
void RegisterSquaresScreen();
} // namespace Arithmetic
