// winscript.cpp: writes a script that plays a whole game to the win with the keyboard cursor and leaves,
// for the runner's figure of a whole scripted game. The first clock from 1000 whose deal a small
// depth-first search clears is the one played.
#include <cstdio>
#include <string>

#include "tests/support/scripted_win.h"

namespace {

std::string steps(int& col, int& row, qv::TilePos to) { return qvtest::cursor_to(col, row, to) + "key Enter\n"; }

}  // namespace

int main()
{
    const auto [clock, moves] = qvtest::solvable_deal(1000, 1200);
    if (clock < 0) {
        std::fputs("no deal solved\n", stderr);
        return 1;
    }
    std::string script = "mouse none\nclock " + std::to_string(clock) + "\n";
    int col = 0, row = 0;
    for (auto [a, b] : moves) {
        script += steps(col, row, a);   // two statements: each walk starts where the last one ended
        script += steps(col, row, b);
    }
    script += "wait 50\nkey Esc\nkey Enter\n";   // the win shown, then leave
    std::fputs(script.c_str(), stdout);
    return 0;
}
