// testing.h: for the tests only: start the scripted backend in-process from a script's text.
#pragma once

#include <string_view>

namespace platform::testing {

// As QUORVANE_SCRIPT would, from text instead of a file; a bad script exits with status 4.
void start_script(std::string_view text);

// The virtual time in milliseconds since start (scripted backend only).
long long virtual_ms();

}  // namespace platform::testing
