// deal.h: the random generator and the two deal generators.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

extern uint32_t random_state;

void seed_random(uint16_t seed);
uint16_t next_random();

void prepare_deck();
// Swaps deck[i] with deck[j], then deck[i+1] with deck[j+1]; i and j at most 142.
void exchange_blocks(int i, int j);
// The generators fill the live board only; the caller writes the current-game file.
void deal_board();
void deal_shuffled();
void deal_bottom_up();

// What the next deal depends on, between prepare_deck and deal_board: the generator's state, the deck's
// order and the hard-boards flag. Bytes 0..3 the state, little-endian; 4..147 the deck's codes; 148 the flag.
constexpr std::size_t DEAL_STATE_SIZE = 4 + 144 + 1;
using DealState = std::array<uint8_t, DEAL_STATE_SIZE>;
DealState deal_state();
// Puts a state in place as prepare_deck leaves it (the board empty); false, with nothing changed, for a
// deck that is not the game's deck reordered.
bool use_deal_state(const DealState& s);

}  // namespace qv
