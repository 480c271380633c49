// scripted.cpp: placeholder until the scripted backend is written.
#include "platform/backend.h"
#include "platform/testing.h"
namespace platform::detail { void start_scripted(const char*) {} }
namespace platform::testing { void start_script(std::string_view) {} long long virtual_ms() { return 0; } }
