// help.cpp: the help, keyboard and licence pages.
#include "session/help.h"

#include "gfx/video.h"

namespace qv {

// The pages come later; callers find the screen cleared as the pages would leave it.
void show_help_page() { clear_screen(1); }

}  // namespace qv
