// board_code.h: a complete deal as one line of plain ASCII to paste into a chat, with a check.
#pragma once

#include <string>

#include "model/board.h"

namespace qvdb {

// "Q1", the 144 tile codes in layout order as one number in base 62, then a CRC-32 of those digits:
// 141 letters and digits. Every single changed character is refused, and so is every swap of two
// neighbouring digits.
std::string board_code(const qv::Board& b);   // b must hold a tile code on every layout position

// The board of a code; false for anything that is not a code this program wrote (spaces around it are fine).
bool board_from_code(const std::string& code, qv::Board& out);

}  // namespace qvdb
