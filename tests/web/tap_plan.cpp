// tap_plan.cpp: for the browser's tap test, boards and the model's answer to taps on them.
//   tap_plan table               prints JSON: the table of boards, each with its free tiles' faces
//                                {"boards": [[{"pos": [c, r, l], "face": [x1, y1, x2, y2], "aim": [x, y]}, ...], ...]}
//                                (aim: the middle of the part of the face the screen shows, in screen pixels)
//   tap_plan picks ACROSS DOWN   reads lines "BOARD X Y" (screen pixels) and prints for each what a finger's tap
//                                of that reach (1/16 pixels) picks: "c r l FREE_IN_REACH" (FREE_IN_REACH 1 when any
//                                free face lay within reach), or "none" / "preview"
//   tap_plan clock               prints the first clock from 1000 on whose deal `solve` clears
//   tap_plan solve               reads a 1200-byte board record and prints the first pair of an order that clears
//                                it as two faces, "x1 y1 x2 y2 x1 y1 x2 y2", or "none"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <vector>

#include "model/board.h"
#include "model/rules.h"
#include "model/tap_picking.h"
#include "tests/support/scripted_win.h"
#include "view/play_screen.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;

// Three deals, each as dealt and after 20 and 40 pairs taken greedily: lower layers and gaps show.
std::vector<qv::Board> table()
{
    std::vector<qv::Board> out;
    for (int clock : {1000, 1008, 4242}) {
        qvtest::deal_for_clock(clock);
        for (int taken = 0; taken <= 40; ++taken) {
            if (taken % 20 == 0) out.push_back(qv::board);
            const std::vector<TilePos> open = qvtest::free_tiles();
            bool took = false;
            for (size_t i = 0; i < open.size() && !took; ++i)
                for (size_t j = i + 1; j < open.size() && !took; ++j)
                    if (qv::tiles_match(qv::board.at(open[i]), qv::board.at(open[j]))) {
                        qv::board.at(open[i]) = NO_TILE, qv::board.at(open[j]) = NO_TILE;
                        took = true;
                    }
            if (!took) break;
        }
    }
    return out;
}

bool free_in_reach(const qv::Board& b, int x, int y, qv::TapReach reach)
{
    const double px = x + 0.5, py = y + 0.5, rx = reach.across16 / 16.0, ry = reach.down16 / 16.0;
    for (TilePos p : qv::layout_table) {
        if (b.at(p) == NO_TILE || qv::is_blocked(b, p.col, p.row, p.layer)) continue;
        const qv::FaceBox f = qv::tile_face(p);
        const double dx = px < f.x1 ? f.x1 - px : px > f.x2 + 1 ? px - f.x2 - 1 : 0;
        const double dy = py < f.y1 ? f.y1 - py : py > f.y2 + 1 ? py - f.y2 - 1 : 0;
        if ((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0) return true;
    }
    return false;
}

// Where a player aims at a tile: the middle of the part of its face that the screen shows, the faces drawn as the
// board is (layer by layer from the bottom, columns from the right).
void seen_middle(const qv::Board& b, TilePos want, double& mx, double& my)
{
    static int seen[200][320];
    for (auto& row : seen)
        for (int& v : row) v = -1;
    for (int layer = 0; layer < qv::LAYERS; ++layer)
        for (int col = qv::COLS - 1; col >= 0; --col)
            for (int row = 0; row < qv::ROWS; ++row) {
                if (b.at(col, row, layer) == NO_TILE) continue;
                const qv::FaceBox f = qv::tile_face({static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(layer)});
                for (int y = f.y1; y <= f.y2; ++y)
                    for (int x = f.x1; x <= f.x2; ++x) seen[y][x] = qv::cell_index(col, row, layer);
            }
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (seen[y][x] == qv::cell_index(want.col, want.row, want.layer)) sx += x + 0.5, sy += y + 0.5, ++n;
    mx = n ? sx / n : 0, my = n ? sy / n : 0;
}

void print_face(TilePos p)
{
    const qv::FaceBox f = qv::tile_face(p);
    std::printf("%d %d %d %d", f.x1, f.y1, f.x2, f.y2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "table") == 0) {
        std::printf("{\"boards\": [");
        const std::vector<qv::Board> boards = table();
        for (size_t i = 0; i < boards.size(); ++i) {
            qv::board = boards[i];
            std::printf("%s[", i ? ", " : "");
            bool first = true;
            for (TilePos p : qvtest::free_tiles()) {
                const qv::FaceBox f = qv::tile_face(p);
                double ax = 0, ay = 0;
                seen_middle(qv::board, p, ax, ay);
                std::printf("%s{\"pos\": [%d, %d, %d], \"face\": [%d, %d, %d, %d], \"aim\": [%.2f, %.2f]}",
                            first ? "" : ", ", p.col, p.row, p.layer, f.x1, f.y1, f.x2, f.y2, ax, ay);
                first = false;
            }
            std::printf("]");
        }
        std::printf("]}\n");
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "picks") == 0) {
        const qv::TapReach reach{std::atoi(argv[2]), std::atoi(argv[3])};
        const std::vector<qv::Board> boards = table();
        unsigned n = 0;
        int x = 0, y = 0;
        while (std::scanf("%u %d %d", &n, &x, &y) == 3) {
            if (n >= boards.size()) return 2;
            const qv::Pick k = qv::pick_by_tap(boards[n], qv::PLAY_SCREEN_PICKS, x, y, reach, qv::tile_face);
            if (k.kind == qv::PICK_TILE)
                std::printf("%d %d %d %d\n", k.pos.col, k.pos.row, k.pos.layer, free_in_reach(boards[n], x, y, reach) ? 1 : 0);
            else
                std::puts(k.kind == qv::PICK_PREVIEW ? "preview" : "none");
        }
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "clock") == 0) {
        std::printf("%d\n", qvtest::solvable_deal(1000, 1100).first);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "solve") == 0) {
        qv::BoardRecord r;
        if (std::fread(r.data(), 1, r.size(), stdin) != r.size()) return 2;
        qv::record_to_board(r, qv::board);
        int left = 0;
        for (TilePos p : qv::layout_table) left += qv::board.at(p) != NO_TILE;
        std::vector<qvtest::Move> moves;
        long budget = 20000;
        if (left == 0 || !qvtest::solve(left, moves, budget)) {
            std::puts("none");
            return 0;
        }
        print_face(moves[0].first);
        std::printf(" ");
        print_face(moves[0].second);
        std::printf("\n");
        return 0;
    }
    std::fputs("usage: tap_plan table | picks ACROSS DOWN | solve\n", stderr);
    return 2;
}
