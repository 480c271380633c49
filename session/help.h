// help.h: the help, keyboard and licence pages.
#pragma once

namespace qv {

void show_help_page();

}  // namespace qv
