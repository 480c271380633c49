// deal.h: the random generator and the two deal generators.
#pragma once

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

}  // namespace qv
