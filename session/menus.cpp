// menus.cpp: the database menu and the options menu.
#include "session/menus.h"

namespace qv {

// Both menus open onto nothing yet; the caller redraws the play screen.
void database_menu() {}
void options_menu() {}

}  // namespace qv
