// main_loop.h: the play screen's turns and its commands.
#pragma once

namespace qv {

void main_loop();
void new_game();

}  // namespace qv
