// deal.cpp: the random generator and the two deal generators.
#include "model/deal.h"

#include <utility>

#include "model/board.h"
#include "model/options.h"
#include "model/rules.h"

namespace qv {

uint32_t random_state = 1;

void seed_random(uint16_t seed) { random_state = seed; }

uint16_t next_random()
{
    random_state = random_state * 22695477u + 1u;
    return static_cast<uint16_t>((random_state >> 16) & 0x7FFF);
}

void exchange_blocks(int i, int j)
{
    // Two single swaps in this order, so overlapping blocks rotate rather than swap.
    std::swap(deck[i], deck[j]);
    std::swap(deck[i + 1], deck[j + 1]);
}

void prepare_deck()
{
    working_layout = layout_table;
    board.cells.fill(NO_TILE);
    for (int k = 0; k < 100; ++k) {
        int i = next_random() % 143;
        int j = next_random() % 143;
        exchange_blocks(i, j);
    }
    undo_count = 0;
}

namespace {

void shuffle_positions()
{
    for (int k = 0; k < 200; ++k) {
        int a = next_random() % TILE_COUNT;
        int b = next_random() % TILE_COUNT;
        std::swap(working_layout[a], working_layout[b]);
    }
}

bool can_take(const TilePos& p, int placed)
{
    if (p.layer > 0 && board.at(p.col, p.row, p.layer - 1) == NO_TILE) return false;
    // The top tile waits for the very last deck entry.
    return p.layer != 4 || placed == TILE_COUNT - 1;
}

}  // namespace

void deal_shuffled()
{
    shuffle_positions();
    for (int i = 0; i < TILE_COUNT; ++i) board.at(working_layout[i]) = deck[i];
}

void deal_bottom_up()
{
    shuffle_positions();

    // A position whose support is not dealt yet goes to the back of the queue.
    std::array<int16_t, TILE_COUNT> next{};
    for (int i = 0; i < TILE_COUNT; ++i) next[i] = static_cast<int16_t>(i + 1);
    next[TILE_COUNT - 1] = -1;
    int16_t head = 0, tail = TILE_COUNT - 1;

    int placed = 0;
    while (placed < TILE_COUNT) {
        const TilePos& p = working_layout[head];
        if (can_take(p, placed)) {
            board.at(p) = deck[placed++];
            head = next[head];
        } else {
            int16_t node = head;
            next[tail] = node;
            tail = node;
            head = next[node];
            next[node] = -1;
        }
    }
}

void deal_board()
{
    if (hard_boards)
        deal_shuffled();
    else
        deal_bottom_up();
}

}  // namespace qv
