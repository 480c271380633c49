// board_code.h: a complete deal as one line of plain ASCII to paste into a chat, with a check.
#pragma once

#include <string>

#include "model/board.h"

namespace qv {

// "Q1", the 144 tile codes in layout order as one number in base 62, then a CRC-32 of those digits:
// 141 letters and digits. Every single changed character is refused, and so is every swap of two
// neighbouring digits.
std::string board_code(const Board& b);   // b must hold a tile code on every layout position

// The board of a code; false for anything that is not a code this program wrote (spaces around it are
// fine), with `why` saying which check failed and, where it can, at which character (from 1).
bool board_from_code(const std::string& code, Board& out, std::string* why = nullptr);

// The code in a share link, read as the page reads its address: the value of the query's "board"
// (names and values percent-decoded), else whatever follows "board=" up to '&', '#' or the end,
// decoded; text without "board=" is taken as it stands.
std::string code_in_link(const std::string& text);

}  // namespace qv
