// menus.h: the database menu and the options menu.
#pragma once

namespace qv {

void database_menu();
void options_menu();

}  // namespace qv
