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
    return qv::get_db_count(reinterpret_cast<const uint8_t*>(file.data()));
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
        const qv::DbRead s = qv::read_db_record(n, r);
        const long at = qv::db_record_offset(n);
        const bool whole = at >= 2 && static_cast<size_t>(at) + 1200 <= old.size();
        if (s == qv::DbRead::ok && (!whole || std::memcmp(r.data(), old.data() + at, 1200) != 0 || !qv::is_complete_deal(r)))
            broken("a record read that is not the file's whole deal");
        if (s == qv::DbRead::cannot_open) broken("an existing database that cannot be opened");
    }

    // A win over it: the game's starting board is one of the deals, chosen by the input.
    const std::string& won = deals[size ? data[size - 1] & 7 : 0];
    std::memcpy(qv::starting_board.data(), won.data(), won.size());
    const qv::Recorded s = qv::record_won_board();
    const std::string now = qvfuzz::read_all(qv::DATABASE_FILE);

    // What the database must be afterwards. Every complete record is a board, those beyond a count
    // that fell short too, if every one is a deal; part of one at the end goes.
    const bool sound = old.size() >= 2 && count >= 0 && old.size() >= static_cast<size_t>(qv::db_record_offset(count));
    const size_t whole = old.size() >= 2 ? (old.size() - 2) / 1200 : 0;
    bool kept = sound && whole <= static_cast<size_t>(qv::DB_MAX_BOARDS), stored = false;
    for (size_t i = 0; kept && i < whole; ++i) {
        qv::BoardRecord r;
        std::memcpy(r.data(), old.data() + 2 + 1200 * i, 1200);
        if (!qv::is_complete_deal(r)) kept = false;
        stored |= old.compare(2 + 1200 * i, 1200, won) == 0;
    }
    const std::string records = kept ? old.substr(2, 1200 * whole) : "";
    switch (s) {
    case qv::Recorded::added:
        if (old.size() < 2) {
            if (now != qvfuzz::le16(1) + won) broken("a new database is not count 1 and the board");
        } else if (!kept || stored || now != qvfuzz::le16(static_cast<int>(whole) + 1) + records + won) {
            broken("an added board is not every complete record with the board after them, all counted");
        }
        break;
    case qv::Recorded::already_stored:
        if (!kept || !stored || now != qvfuzz::le16(static_cast<int>(whole)) + records)
            broken("a board called stored, or not every complete record kept and counted");
        break;
    case qv::Recorded::failed:
        if (old.size() < 2 || (kept && (stored || whole < static_cast<size_t>(qv::DB_MAX_BOARDS))))
            broken("a sound recording failed");
        if (now != old) broken("a failed recording changed the database");
        break;
    }
    std::remove(qv::DATABASE_FILE);
    return 0;
}
