// offscreen.cpp: a backend with a picture and no window, for programs that only draw into files.
#include "platform/offscreen.h"

#include "platform/backend.h"

namespace platform {

void start_offscreen()
{
    detail::Backend b{};
    b.open_picture = [] { return true; };
    detail::use_backend(b);
}

}  // namespace platform
