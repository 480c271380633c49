// database.cpp: the board database of won boards: its count, its records, recording a win.
#include "store/database.h"

namespace qv {

int16_t read_db_count() { return 0; }
DbStatus read_db_record(int16_t, BoardRecord&) { return DB_CANNOT_OPEN; }
RecordStatus record_won_board() { return RECORD_FAILED; }

}  // namespace qv
