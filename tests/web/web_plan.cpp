// web_plan.cpp: for the browser test, the deal of a clock value: legal pairs to click, and a saved game one pair from its win;
// or a line of play that loses the board.
//   web_plan CLOCK PAIRS SAVE_PATH   prints JSON: {"pairs": [[x1, y1, x2, y2], ...], "last": [x1, y1, x2, y2],
//                                     "palette": [r, g, b, ...]}
//   web_plan CLOCK losing            prints JSON: {"line": [[x1, y1, x2, y2], ...], "lost_after": N, "stuck": S}:
//                                     pairs that keep the board clearable, then after N - 1 of them a pair that leaves
//                                     no way to clear it, then free pairs until none can be clicked; S when no free
//                                     pair is left at all
// Points are mouse-driver coordinates (x 0..639, y 0..199); the palette is in 8-bit components, as a canvas shows it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/board.h"
#include "model/picking.h"
#include "model/rules.h"
#include "model/solver.h"
#include "platform/platform.h"
#include "tests/support/scripted_win.h"
#include "view/board_render.h"
#include "view/play_screen.h"

namespace {

using qv::NO_TILE;
using qv::TilePos;

bool near_panels(int x, int y)
{
    // The corners and the right edge open panels under the pointer; a click meant for a tile keeps away.
    return x >= 280 || (x <= 24 && (y <= 24 || y >= 165));
}

// The driver point nearest the middle of the tile's picture that picks this very tile.
bool click_point(const qv::Board& b, TilePos p, int& mx, int& my)
{
    const qv::ScreenPos o = qv::tile_screen_pos(p.col, p.row, p.layer);
    int best = 1 << 30;
    for (int y = o.y; y < o.y + 23; ++y)
        for (int x = o.x; x < o.x + 20; ++x) {
            const qv::Pick k = qv::pick_at(b, qv::PLAY_SCREEN_PICKS, x, y);
            if (k.kind != qv::PICK_TILE || !(k.pos == p) || near_panels(x, y)) continue;
            const int d = (x - o.x - 10) * (x - o.x - 10) + (y - o.y - 11) * (y - o.y - 11);
            if (d < best) best = d, mx = 2 * x + 1, my = y;
        }
    return best != 1 << 30;
}

// The first free matching pair of the live board that can be clicked; false when there is none.
bool next_pair(TilePos& a, TilePos& b, int pts[4])
{
    const std::vector<TilePos> open = qvtest::free_tiles();
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j)
            if (qv::tiles_match(qv::board.at(open[i]), qv::board.at(open[j])) &&
                click_point(qv::board, open[i], pts[0], pts[1]) && click_point(qv::board, open[j], pts[2], pts[3])) {
                a = open[i], b = open[j];
                return true;
            }
    return false;
}

void put16(std::FILE* f, int v)
{
    std::fputc(v & 0xFF, f);
    std::fputc((v >> 8) & 0xFF, f);
}

void put_board(std::FILE* f, const qv::Board& b)
{
    qv::BoardRecord r;
    qv::board_to_record(b, r);
    std::fwrite(r.data(), 1, r.size(), f);
}

bool clickable(TilePos a, TilePos b, int pts[4])
{
    return click_point(qv::board, a, pts[0], pts[1]) && click_point(qv::board, b, pts[2], pts[3]);
}

void print_pair(bool first, const int p[4]) { std::printf("%s[%d, %d, %d, %d]", first ? "" : ", ", p[0], p[1], p[2], p[3]); }

struct Clickable {
    TilePos a, b;
    int p[4];
};

std::vector<Clickable> clickable_pairs()
{
    std::vector<Clickable> out;
    const std::vector<TilePos> open = qvtest::free_tiles();
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j) {
            Clickable c{open[i], open[j], {}};
            if (qv::tiles_match(qv::board.at(c.a), qv::board.at(c.b)) && clickable(c.a, c.b, c.p)) out.push_back(c);
        }
    return out;
}

qv::SolveOutcome outcome_without(const Clickable& c)
{
    const qv::Board before = qv::board;
    qv::board.at(c.a) = NO_TILE, qv::board.at(c.b) = NO_TILE;
    const qv::SolveOutcome o = qv::solve_board(qv::board).outcome;
    qv::board = before;
    return o;
}

// Pairs that keep the board clearable, and the first move, from the fourth on, that the solver shows loses the
// board; then pairs until none is free.
int losing_line()
{
    std::printf("{\"line\": [");
    for (int moves = 0;; ++moves) {
        const std::vector<Clickable> pairs = clickable_pairs();
        const Clickable* keep = nullptr;
        for (const Clickable& c : pairs) {
            const qv::SolveOutcome o = outcome_without(c);
            if (o == qv::SolveOutcome::no_solution && moves >= 3) {
                print_pair(false, c.p);
                qv::board.at(c.a) = NO_TILE, qv::board.at(c.b) = NO_TILE;
                TilePos a, b;
                int p[4];
                while (next_pair(a, b, p)) {
                    print_pair(false, p);
                    qv::board.at(a) = NO_TILE, qv::board.at(b) = NO_TILE;
                }
                bool stuck = true;   // no free pair at all, clickable or not
                const std::vector<TilePos> open = qvtest::free_tiles();
                for (size_t i = 0; i < open.size(); ++i)
                    for (size_t j = i + 1; j < open.size(); ++j)
                        stuck = stuck && !qv::tiles_match(qv::board.at(open[i]), qv::board.at(open[j]));
                std::printf("], \"lost_after\": %d, \"stuck\": %s}\n", moves + 1, stuck ? "true" : "false");
                return 0;
            }
            if (o == qv::SolveOutcome::solved && !keep) keep = &c;
        }
        if (!keep) return 1;
        print_pair(moves == 0, keep->p);
        qv::board.at(keep->a) = NO_TILE, qv::board.at(keep->b) = NO_TILE;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[2]) == "losing") {
        qvtest::deal_for_clock(std::atoi(argv[1]));
        return losing_line();
    }
    if (argc != 4) {
        std::fputs("usage: web_plan CLOCK PAIRS SAVE_PATH\n", stderr);
        return 2;
    }
    qvtest::deal_for_clock(std::atoi(argv[1]));
    const qv::Board start = qv::board;

    std::printf("{\"pairs\": [");
    for (int n = 0, count = std::atoi(argv[2]); n < count; ++n) {
        TilePos a, b;
        int p[4];
        if (!next_pair(a, b, p)) return 1;
        std::printf("%s[%d, %d, %d, %d]", n ? ", " : "", p[0], p[1], p[2], p[3]);
        qv::board.at(a) = NO_TILE, qv::board.at(b) = NO_TILE;
    }

    // The saved game: the deal as its start, and of it only two tiles of a kind left on the bottom layer,
    // where the deal put them.
    TilePos keep[2];
    int kept = 0;
    for (TilePos p : qv::layout_table)
        for (TilePos q : qv::layout_table)
            if (!kept && p.layer == 0 && q.layer == 0 && !(p == q) && start.at(p) == start.at(q))
                keep[0] = p, keep[1] = q, kept = 2;
    if (kept != 2) return 1;
    qv::Board live = start;
    live.cells.fill(NO_TILE);
    for (TilePos p : keep) live.at(p) = start.at(p);
    int pts[4];
    if (!click_point(live, keep[0], pts[0], pts[1]) || !click_point(live, keep[1], pts[2], pts[3])) return 1;
    std::printf("], \"last\": [%d, %d, %d, %d], \"palette\": [", pts[0], pts[1], pts[2], pts[3]);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            std::printf("%s%d", i || c ? ", " : "", platform::palette_8bit(platform::default_palette[i][c]));
    std::printf("]}\n");

    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 1;
    put_board(f, start);
    put_board(f, live);
    for (int i = 0; i < 72 * 16; ++i) std::fputc(0, f);   // the undo list, empty
    put16(f, 0);
    return std::fclose(f) == 0 ? 0 : 1;
}
