// start.cpp: the choice of backend at start-up: a script when one is named, else the window.
#include "platform/backend.h"
#include "platform/platform.h"

#include <cstdlib>

namespace platform {

void start()
{
    if (const char* script = std::getenv("QUORVANE_SCRIPT"); script && *script)
        detail::start_scripted(script);
    else
        detail::start_windowed();
}

}  // namespace platform
