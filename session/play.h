// play.h: choosing tiles on the play screen: marking, the preview and highlight, refusals and their waits.
#pragma once

namespace qv {

enum RefusalKind : int { REFUSE_NOT_FREE = 0, REFUSE_NO_MATCH = 1, REFUSE_NO_TILE = 2 };

void select_tile(int col, int row, int layer);
void select_at_cursor();
void show_refusal(int kind);
void wait_key_or_click();
void board_click_handler();   // the play screen's outside-click handler

}  // namespace qv
