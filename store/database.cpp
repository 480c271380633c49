// database.cpp: the board database of won boards: its count, its records, recording a win.
#include "store/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/deal_check.h"
#include "store/durable.h"
#include "store/game_files.h"

namespace qv {

namespace {

constexpr std::size_t RECORD = BOARD_RECORD_SIZE;

// A new database of one board, put in place whole or not at all.
Recorded create_database(const BoardRecord& r)
{
    std::array<uint8_t, 2 + RECORD> bytes{};
    put_db_count(bytes.data(), 1);
    std::copy(r.begin(), r.end(), bytes.begin() + db_record_offset(0));
    return ok(replace_file(DATABASE_FILE, bytes.data(), bytes.size())) ? Recorded::added : Recorded::failed;
}

// Takes back what was appended beyond the count, so the file is as it was. Should that fail too,
// the record lies whole beyond the count, and the next win counts it: it is a won board.
void cut_back(const std::string& db_path, off_t length)
{
    const int failed = ::truncate(db_path.c_str(), length);
    (void)failed;
}

Recorded give_up(File& db, const std::string& db_path, off_t length)
{
    db.close();
    cut_back(db_path, length);
    return Recorded::failed;
}

// The count word of the file at `db_path`, read afresh: true when it was read.
bool count_on_disk(const std::string& db_path, int16_t& n)
{
    File f = open_regular(db_path.c_str());
    return f && ok(read_db_count(f.get(), n));
}

// Appends `r` after the n complete records of a database whose count says `counted`, then counts
// all of them. The record is on the disk before the count names it; a crash in between leaves a
// whole record beyond the count, which the next recording counts.
Recorded append_record(File& db, const std::string& db_path, int16_t counted, int16_t n, const BoardRecord& r)
{
    const off_t end = db_record_offset(n);
    if (std::fseek(db.get(), end, SEEK_SET) != 0 || std::fwrite(r.data(), 1, RECORD, db.get()) != RECORD ||
        !ok(flush_to_disk(db.get())))
        return give_up(db, db_path, end);
    if (std::fseek(db.get(), 0, SEEK_SET) != 0 || !ok(write_db_count(db.get(), static_cast<int16_t>(n + 1))))
        return give_up(db, db_path, end);
    if (ok(finish_in_place(db, db_path.c_str()))) return Recorded::added;
    // The record is whole on the disk, so either count reads well; without the new one, it goes.
    int16_t now = 0;
    if (count_on_disk(db_path, now) && now == counted) cut_back(db_path, end);
    return Recorded::failed;
}

// A board already stored: the count made to cover every complete record, if it fell short.
Recorded count_all(File& db, const std::string& db_path, int16_t counted, int16_t n, bool changed)
{
    if (counted == n && !changed) return Recorded::already_stored;
    if (counted != n && (std::fseek(db.get(), 0, SEEK_SET) != 0 || !ok(write_db_count(db.get(), n))))
        return Recorded::failed;
    return ok(finish_in_place(db, db_path.c_str())) ? Recorded::already_stored : Recorded::failed;
}

}  // namespace

IoResult read_db_count(std::FILE* f, int16_t& n)
{
    uint8_t b[DB_COUNT_SIZE];
    if (std::fread(b, 1, sizeof b, f) != sizeof b) return IoResult::failed;
    n = get_db_count(b);
    return IoResult::ok;
}

IoResult write_db_count(std::FILE* f, int16_t n)
{
    uint8_t b[DB_COUNT_SIZE];
    put_db_count(b, n);
    return io_result(std::fwrite(b, 1, sizeof b, f) == sizeof b);
}

int16_t read_db_count()
{
    File f = open_regular(DATABASE_FILE);
    int16_t count = 0;
    return f && ok(read_db_count(f.get(), count)) ? count : 0;
}

DbRead read_db_record(int16_t n, BoardRecord& out)
{
    File f = open_regular(DATABASE_FILE);
    if (!f) return DbRead::cannot_open;
    const bool whole = std::fseek(f.get(), db_record_offset(n), SEEK_SET) == 0 &&
                       std::fread(out.data(), 1, RECORD, f.get()) == RECORD;
    return whole && is_complete_deal(out) ? DbRead::ok : DbRead::read_error;
}

Recorded record_won_board()
{
    record_buffer = starting_board;   // the game played, whatever the current-game file holds
    if (!is_complete_deal(record_buffer)) return Recorded::failed;

    std::string db_path;   // a linked database is written where it lives
    if (!final_target(DATABASE_FILE, db_path)) return Recorded::failed;
    File db = open_regular(db_path.c_str(), "r+b");
    if (!db) return errno == ENOENT ? create_database(record_buffer) : Recorded::failed;

    // The whole file at once: a win reads every record. More than any database holds is no database.
    FileBytes bytes;
    if (!bytes.load(db.get(), static_cast<std::size_t>(DB_MAX_SIZE) + 2 * RECORD - 1)) return Recorded::failed;
    if (bytes.size() < DB_COUNT_SIZE) {
        db.close();
        return create_database(record_buffer);   // too short to hold a count: as good as empty
    }
    const int16_t count = get_db_count(bytes.data());
    // A negative count, fewer records than counted, or a record that no deal makes: not ours to
    // mend. Complete records beyond the count are boards whose count never came (a crash between a
    // win's record and its count): they are kept and counted. More than any count can hold is
    // damage too.
    const std::size_t whole = (bytes.size() - DB_COUNT_SIZE) / RECORD;
    if (count < 0 || whole < static_cast<std::size_t>(count) || whole > static_cast<std::size_t>(DB_MAX_BOARDS))
        return Recorded::failed;
    const auto n = static_cast<int16_t>(whole);
    bool stored = false;
    for (std::size_t i = 0; i < whole; ++i) {
        const uint8_t* r = bytes.data() + db_record_offset(0) + i * RECORD;
        if (std::memcmp(r, record_buffer.data(), RECORD) == 0) {
            stored = true;   // a deal, being the board just won
        } else if (!is_complete_deal(r)) {
            return Recorded::failed;
        }
    }
    if (!stored && n == DB_MAX_BOARDS) return Recorded::failed;

    // Part of a record at the end is a write cut off: it goes, so records stay on their places.
    const off_t records_end = db_record_offset(n);
    const bool cut = static_cast<off_t>(bytes.size()) > records_end;
    if (cut && ::ftruncate(::fileno(db.get()), records_end) != 0) return Recorded::failed;
    if (stored) return count_all(db, db_path, count, n, cut);
    return append_record(db, db_path, count, n, record_buffer);
}

}  // namespace qv
