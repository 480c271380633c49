// saving.h: the save and restore commands of the play screen.
#pragma once

namespace qv {

void save_game();      // the bell when the game could not be saved
void restore_game();   // the saved game on the screen, or the bell with nothing changed

}  // namespace qv
