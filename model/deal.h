// deal.h: the random generator and the two deal generators.
#pragma once

#include <cstdint>

namespace qv {

extern uint32_t random_state;

void seed_random(uint16_t seed);
uint16_t next_random();

void prepare_deck();
void deal_board();
void deal_shuffled();
void deal_bottom_up();

}  // namespace qv
