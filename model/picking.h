// picking.h: turning a mouse click on the play screen into the choice of a tile.
#pragma once

namespace qv {

void board_click_handler();

}  // namespace qv
