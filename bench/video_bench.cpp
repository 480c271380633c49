// video_bench.cpp: the cost of the drawing primitives and of drawing a full board.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "gfx/video.h"
#include "model/board.h"
#include "res/assets.h"
#include "view/board_render.h"

namespace {

using namespace qv;

// Plain patterned pictures of the game's sizes; the content does not change the cost, except for the keyed copy.
struct Art {
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<Sprite> sprites;
    std::array<Sprite*, 46> tiles{};
    std::array<Sprite*, 11> digits{};
    Art()
    {
        pixels.reserve(56);
        sprites.reserve(56);
        for (int i = 0; i < 56; ++i) {
            const bool tile = i < 45;
            const uint16_t w = tile ? 20 : 10, h = tile ? 23 : 10;
            pixels.emplace_back(static_cast<size_t>(w * h));
            for (size_t p = 0; p < pixels.back().size(); ++p) pixels.back()[p] = static_cast<uint8_t>((p * 7 + i) % 5);
            sprites.push_back({h, w, 0, pixels.back().data()});
        }
        for (int i = 0; i < 45; ++i) tiles[i] = &sprites[static_cast<size_t>(i)];
        for (int i = 0; i < 10; ++i) digits[i] = &sprites[static_cast<size_t>(45 + i)];
        tile_sprites = tiles.data();
        digit_sprites = digits.data();
        cursor_sprite = &sprites[55];
    }
};

Art& art()
{
    static Art a;
    return a;
}

void BM_fill_rect_full_screen(benchmark::State& state)
{
    int colour = 0;
    for (auto _ : state) {
        fill_rect(0, 0, 319, 199, ++colour);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64000);
}
BENCHMARK(BM_fill_rect_full_screen);

void BM_put_sprite_tile(benchmark::State& state)
{
    const Sprite* t = art().tiles[7];
    for (auto _ : state) {
        put_sprite(140, 54, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_put_sprite_tile);

// A fifth of the pixels (value 0) are left out, as with the cursor over a tile.
void BM_put_sprite_keyed_tile(benchmark::State& state)
{
    const Sprite* t = art().tiles[7];
    for (auto _ : state) {
        put_sprite_keyed(140, 54, 0, t);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_put_sprite_keyed_tile);

// The play screen as the game redraws it: clear, every visible tile of a full deal with its side, the counter.
void BM_draw_full_board(benchmark::State& state)
{
    art();
    board.cells.fill(NO_TILE);
    for (int i = 0; i < TILE_COUNT; ++i) board.at(layout_table[static_cast<size_t>(i)]) = builtin_deck[static_cast<size_t>(i)];
    for (auto _ : state) {
        clear_screen(1);
        draw_board(board);
        draw_counter(144);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_draw_full_board);

}  // namespace
