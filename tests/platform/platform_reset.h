// platform_reset.h: puts the shared platform state back as start-up finds it, for tests run in one process.
#pragma once

#include "platform/backend.h"
#include "platform/platform.h"

namespace qvtest {

inline void reset_platform()
{
    platform::detail::use_backend({});
    platform::detail::use_services({});
    while (!platform::detail::key_buffer_empty()) platform::console_read_key();
    platform::detail::set_mouse_installed(true);
    platform::detail::set_buttons(0);
    platform::MouseRegs r;
    platform::mouse_driver(r);   // function 0: range, position and hide counter as a fresh driver has them
    platform::set_close_handler(nullptr);
    platform::bios_set_video_mode(platform::TEXT_MODE);
}

}  // namespace qvtest
