#pragma once
// One reset for all shared state, for tests and for a fresh start.

namespace Module1 {
void ResetModule1();
} // namespace Module1
