// options.cpp: the two run-time options, both off until the command line or the options menu says otherwise.
#include "model/options.h"

namespace qv {

int16_t hard_boards = 0;
int16_t allow_undo = 0;

}  // namespace qv
