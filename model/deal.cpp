// deal.cpp: the random generator and the two deal generators.
#include "model/deal.h"

#include <algorithm>
#include <utility>

#include "model/board.h"
#include "model/options.h"
#include "model/rules.h"

namespace qv {

// The whole state of the generator: a saved value, put back, continues the same sequence.
uint32_t random_state = 1;

void seed_random(uint16_t seed) { random_state = seed; }

uint16_t next_random()
{
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 it becomes
    // 22695478, and bits 16 to 30 give 346.
    random_state = random_state * 22695477u + 1u;
    return static_cast<uint16_t>((random_state >> 16) & 0x7FFF);
}

void exchange_blocks(int i, int j)
{
    // Two single swaps in this order, so overlapping blocks rotate rather than swap.
    std::swap(deck[i], deck[j]);
    // With j = i + 1, tiles A B C become B A C, then B C A.
    std::swap(deck[i + 1], deck[j + 1]);
}

void prepare_deck()
{
    // shuffle_positions permutes this table in place, so it must start from the fixed order. The
    // deck is not reset: the result depends on its previous order as well as the seed.
    working_layout = layout_table;
    board.cells.fill(NO_TILE);
    for (int k = 0; k < 100; ++k) {
        // At most 142, so that i + 1 still lies within the 144 entries.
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
    // Looks only at the cell directly beneath, so the board must start empty.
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
            // This order also holds when the node is the only one queued: it links to itself,
            // becomes head again, and then ends the list.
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

DealState deal_state()
{
    DealState s{};
    for (int i = 0; i < 4; ++i) s[i] = static_cast<uint8_t>(random_state >> (8 * i));
    for (int i = 0; i < TILE_COUNT; ++i) s[4 + i] = static_cast<uint8_t>(deck[i]);
    s[4 + TILE_COUNT] = hard_boards ? 1 : 0;
    return s;
}

bool use_deal_state(const DealState& s)
{
    std::array<TileCode, TILE_COUNT> order{};
    for (int i = 0; i < TILE_COUNT; ++i) order[i] = s[4 + i];
    std::array<TileCode, TILE_COUNT> sorted = order, game = builtin_deck;
    std::sort(sorted.begin(), sorted.end());
    std::sort(game.begin(), game.end());
    // Comparing sorted copies accepts any order but no missing or extra tile. Nothing global is
    // written before this test, so a refusal leaves the game as it was.
    if (sorted != game || s[4 + TILE_COUNT] > 1) return false;
    random_state = uint32_t{s[0]} | uint32_t{s[1]} << 8 | uint32_t{s[2]} << 16 | uint32_t{s[3]} << 24;
    deck = order;
    hard_boards = s[4 + TILE_COUNT];
    working_layout = layout_table;
    board.cells.fill(NO_TILE);
    undo_count = 0;
    return true;
}

}  // namespace qv
