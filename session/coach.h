// coach.h: the game's side of a machine that coaches the player beside the picture (a page): it hears of
// each change of the game, says which deals to pass over, and may ask for moves taken back.
#pragma once

namespace qv {

// In place of deal_board for a new board: the deals the machine does not want are dealt and passed over,
// as the generator runs on; where it wants every deal, this is deal_board.
void deal_wanted_board();

// After each turn: the game in play to the machine, when it changed.
void show_game_if_changed();

// The play screen's wait for a key, which takes the machine's requests while it waits.
int get_play_key();

}  // namespace qv
