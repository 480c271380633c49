// main_loop.cpp: main loop
#include "session/main_loop.h"

// Placeholder until this file is written.
namespace qv {
void main_loop() {} void new_game() {}
}  // namespace qv
