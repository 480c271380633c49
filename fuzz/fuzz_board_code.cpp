// fuzz_board_code.cpp: the companion's board codes and share links, pasted from a chat: read safely, round-tripped, typos refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/board_code.h"
#include "model/board.h"
#include "model/deal_check.h"

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Any text at all: read without harm, and whatever is accepted is a board that codes back to it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::Board got;
    std::string why;
    if (qv::board_from_code(qv::code_in_link(text), got, &why)) {
        require(why.empty());
    } else {
        require(!why.empty());   // a refusal always says which check failed
    }
    if (qv::board_from_code(text, got)) {
        int tiles = 0;   // a tile kind on every layout position; whether the kinds make a deck is for the reader
        for (int i = 0; i < qv::TILE_COUNT; ++i) tiles += qv::is_tile_code(got.at(qv::layout_table[i]));
        require(tiles == qv::TILE_COUNT && qv::is_live_board(got));
        const size_t first = text.find_first_not_of(" \t\r\n"), last = text.find_last_not_of(" \t\r\n");
        require(qv::board_code(got) == text.substr(first, last - first + 1));
    }

    // A board made of the bytes: its code reads back to it, and no single changed character passes.
    if (size < qv::TILE_COUNT + 2) return 0;
    qv::Board b;
    b.cells.fill(qv::NO_TILE);
    for (int i = 0; i < qv::TILE_COUNT; ++i) b.at(qv::layout_table[i]) = static_cast<qv::TileCode>(data[i] % 45);
    const std::string code = qv::board_code(b);
    require(code.size() <= 150);
    qv::Board back;
    require(qv::board_from_code(code, back) && back.cells == b.cells);
    std::string typo = code;
    const size_t at = data[qv::TILE_COUNT] % typo.size();
    const char with = static_cast<char>(data[qv::TILE_COUNT + 1]);
    if (with != typo[at]) {
        typo[at] = with;
        require(!qv::board_from_code(typo, back));
    }
    return 0;
}
