// database.cpp: the board database of won boards: its count, its records, recording a win.
#include "store/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "model/deal_check.h"
#include "store/durable.h"
#include "store/game_files.h"

namespace qv {

namespace {

constexpr std::size_t RECORD = BOARD_RECORD_SIZE;

// A new database of one board, put in place whole or not at all.
RecordStatus create_database(const BoardRecord& r)
{
    std::array<uint8_t, 2 + RECORD> bytes{1, 0};
    std::copy(r.begin(), r.end(), bytes.begin() + 2);
    return replace_file(DATABASE_FILE, bytes.data(), bytes.size()) == 0 ? RECORD_ADDED : RECORD_FAILED;
}

// Takes back what was appended beyond the count, so the file is as it was. Should that fail too,
// the record lies whole beyond the count, and the next win counts it: it is a won board.
void cut_back(const std::string& db_path, off_t length)
{
    const int failed = ::truncate(db_path.c_str(), length);
    (void)failed;
}

RecordStatus give_up(std::FILE* db, const std::string& db_path, off_t length)
{
    std::fclose(db);
    cut_back(db_path, length);
    return RECORD_FAILED;
}

// The count word of the file at `db_path`, read afresh: true when it was read.
bool count_on_disk(const std::string& db_path, int16_t& n)
{
    std::FILE* f = std::fopen(db_path.c_str(), "rb");
    if (!f) return false;
    const bool read = read_db_count(f, n) == 0;
    std::fclose(f);
    return read;
}

// Appends `r` after the n complete records of a database whose count says `counted`, then counts
// all of them. The record is on the disk before the count names it; a crash in between leaves a
// whole record beyond the count, which the next recording counts.
RecordStatus append_record(std::FILE* db, const std::string& db_path, int16_t counted, int16_t n,
                           const BoardRecord& r)
{
    const off_t end = db_record_offset(n);
    if (std::fseek(db, end, SEEK_SET) != 0 || std::fwrite(r.data(), 1, RECORD, db) != RECORD ||
        flush_to_disk(db) != 0)
        return give_up(db, db_path, end);
    if (std::fseek(db, 0, SEEK_SET) != 0 || write_db_count(db, static_cast<int16_t>(n + 1)) != 0)
        return give_up(db, db_path, end);
    if (finish_in_place(db, db_path.c_str()) == 0) return RECORD_ADDED;
    // The record is whole on the disk, so either count reads well; without the new one, it goes.
    int16_t now = 0;
    if (count_on_disk(db_path, now) && now == counted) cut_back(db_path, end);
    return RECORD_FAILED;
}

// A board already stored: the count made to cover every complete record, if it fell short.
RecordStatus count_all(std::FILE* db, const std::string& db_path, int16_t counted, int16_t n, bool changed)
{
    if (counted == n && !changed) {
        std::fclose(db);
        return RECORD_ALREADY_STORED;
    }
    if (counted != n && (std::fseek(db, 0, SEEK_SET) != 0 || write_db_count(db, n) != 0)) {
        std::fclose(db);
        return RECORD_FAILED;
    }
    return finish_in_place(db, db_path.c_str()) == 0 ? RECORD_ALREADY_STORED : RECORD_FAILED;
}

}  // namespace

int read_db_count(std::FILE* f, int16_t& n)
{
    uint8_t b[2];
    if (std::fread(b, 1, 2, f) != 2) return -1;
    n = static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
    return 0;
}

int write_db_count(std::FILE* f, int16_t n)
{
    const uint8_t b[2] = {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF)};
    return std::fwrite(b, 1, 2, f) == 2 ? 0 : -1;
}

int16_t read_db_count()
{
    std::FILE* f = std::fopen(DATABASE_FILE, "rb");
    if (!f) return 0;
    int16_t count = 0;
    const bool whole = read_db_count(f, count) == 0;
    std::fclose(f);
    return whole ? count : 0;
}

DbStatus read_db_record(int16_t n, BoardRecord& out)
{
    std::FILE* f = std::fopen(DATABASE_FILE, "rb");
    if (!f) return DB_CANNOT_OPEN;
    const bool whole =
        std::fseek(f, db_record_offset(n), SEEK_SET) == 0 && std::fread(out.data(), 1, RECORD, f) == RECORD;
    std::fclose(f);
    return whole && is_complete_deal(out) ? DB_OK : DB_READ_ERROR;
}

RecordStatus record_won_board()
{
    if (!read_current_game(record_buffer)) return RECORD_FAILED;

    static std::array<char, 1 << 16> stream_buffer;   // the search reads the whole file
    std::string db_path;   // a linked database is written where it lives
    if (!final_target(DATABASE_FILE, db_path)) return RECORD_FAILED;
    std::FILE* db = std::fopen(db_path.c_str(), "r+b");
    if (!db) return errno == ENOENT ? create_database(record_buffer) : RECORD_FAILED;
    std::setvbuf(db, stream_buffer.data(), _IOFBF, stream_buffer.size());

    struct stat st;
    if (::fstat(::fileno(db), &st) != 0) return std::fclose(db), RECORD_FAILED;
    if (st.st_size < 2) {
        std::fclose(db);
        return create_database(record_buffer);   // too short to hold a count: as good as empty
    }
    int16_t count = 0;
    if (read_db_count(db, count) != 0) return std::fclose(db), RECORD_FAILED;
    // A negative count, or fewer records than counted: not ours to mend. Complete records beyond
    // the count are boards whose count never came (a crash between a win's record and its count):
    // they are kept and counted. More than any count can hold is damage too.
    const off_t whole = (st.st_size - 2) / off_t{RECORD};
    if (count < 0 || whole < count || whole > DB_MAX_BOARDS) return std::fclose(db), RECORD_FAILED;
    const auto n = static_cast<int16_t>(whole);

    // The search goes to the last complete record; those beyond the count must be deals to be kept.
    if (std::fseek(db, 2, SEEK_SET) != 0) return std::fclose(db), RECORD_FAILED;
    bool stored = false;
    for (int16_t i = 0; i < n && !(stored && n == count); ++i) {
        if (std::fread(compare_buffer.data(), 1, RECORD, db) != RECORD) return std::fclose(db), RECORD_FAILED;
        if (i >= count && !is_complete_deal(compare_buffer)) return std::fclose(db), RECORD_FAILED;
        stored = stored || compare_buffer == record_buffer;
    }
    if (!stored && n == DB_MAX_BOARDS) return std::fclose(db), RECORD_FAILED;

    // Part of a record at the end is a write cut off: it goes, so records stay on their places.
    const off_t records_end = db_record_offset(n);
    const bool cut = st.st_size > records_end;
    if (cut && ::ftruncate(::fileno(db), records_end) != 0) return std::fclose(db), RECORD_FAILED;
    if (stored) return count_all(db, db_path, count, n, cut);
    return append_record(db, db_path, count, n, record_buffer);
}

}  // namespace qv
