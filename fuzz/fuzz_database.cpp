// fuzz_database.cpp: fuzzer input as "quorvane.db": its count, its records, and a win recorded over it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_boards.h"
#include "model/deal_check.h"
#include "store/database.h"
#include "store/game_files.h"

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "database promise broken: %s\n", what);
    std::abort();
}

int16_t count_of(const std::string& file)
{
    if (file.size() < 2) return 0;
    return static_cast<int16_t>(static_cast<uint8_t>(file[0]) | static_cast<uint8_t>(file[1]) << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qvfuzz::InWorkDir here;
    const auto& deals = qvfuzz::deals();
    const std::string old = qvfuzz::database_from(data, size);
    qvfuzz::write_input(qv::DATABASE_FILE, reinterpret_cast<const uint8_t*>(old.data()), old.size());

    // The readers: the count as stored, and records that are whole deals or refused.
    const int16_t count = qv::read_db_count();
    if (count != count_of(old)) broken("count differs from the file's first word");
    for (int16_t n : {int16_t(0), int16_t(1), int16_t(count - 1), count, int16_t(-1), int16_t(55), int16_t(32767)}) {
        qv::BoardRecord r;
        const qv::DbStatus s = qv::read_db_record(n, r);
        const long at = qv::db_record_offset(n);
        const bool whole = at >= 2 && static_cast<size_t>(at) + 1200 <= old.size();
        if (s == qv::DB_OK && (!whole || std::memcmp(r.data(), old.data() + at, 1200) != 0 || !qv::is_complete_deal(r)))
            broken("a record read that is not the file's whole deal");
        if (s == qv::DB_CANNOT_OPEN) broken("an existing database that cannot be opened");
    }

    // A win over it: the board of the current-game file is one of the deals, chosen by the input.
    const std::string& won = deals[size ? data[size - 1] & 7 : 0];
    qvfuzz::write_input(qv::CURRENT_GAME_FILE, reinterpret_cast<const uint8_t*>(won.data()), won.size());
    const qv::RecordStatus s = qv::record_won_board();
    const std::string now = qvfuzz::read_all(qv::DATABASE_FILE);

    // What the database may be afterwards: the counted part is kept; only a tail beyond it may go.
    const bool sound = old.size() >= 2 && count >= 0 && old.size() >= static_cast<size_t>(qv::db_record_offset(count));
    const size_t counted = sound ? static_cast<size_t>(qv::db_record_offset(count)) : 0;
    bool stored = false;
    for (size_t at = 2; sound && at + 1200 <= counted; at += 1200) stored |= old.compare(at, 1200, won) == 0;
    switch (s) {
    case qv::RECORD_ADDED:
        if (old.size() < 2) {
            if (now != qvfuzz::le16(1) + won) broken("a new database is not count 1 and the board");
        } else if (!sound || stored || now != qvfuzz::le16(count + 1) + old.substr(2, counted - 2) + won) {
            broken("an added board is not the counted records with the board after them");
        }
        break;
    case qv::RECORD_ALREADY_STORED:
        if (!stored || now != old.substr(0, counted)) broken("a board called stored, or the file changed");
        break;
    case qv::RECORD_FAILED:
        // At most a tail beyond the count was cut off.
        if (sound ? now.size() < counted || old.compare(0, now.size(), now) != 0 : now != old)
            broken("a failed recording changed the counted records");
        break;
    }
    std::remove(qv::DATABASE_FILE);
    std::remove(qv::CURRENT_GAME_FILE);
    return 0;
}
