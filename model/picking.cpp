// picking.cpp: picking
#include "model/picking.h"

// Placeholder until this file is written.
namespace qv {
void board_click_handler() {}
}  // namespace qv
