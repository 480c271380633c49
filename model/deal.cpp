// deal.cpp: dealing
#include "model/deal.h"

// Placeholder until this file is written.
namespace qv {
uint32_t random_state = 1; void seed_random(uint16_t) {} uint16_t next_random() { return 0; } void prepare_deck() {} void deal_board() {} void deal_shuffled() {} void deal_bottom_up() {}
}  // namespace qv
