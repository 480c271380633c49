// database.cpp: the board database of won boards: its count, its records, recording a win.
#include "store/database.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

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
// the tail lies beyond the count, where no reader looks, and the next win cuts it off.
void cut_back(off_t counted_length)
{
    const int failed = ::truncate(DATABASE_FILE, counted_length);
    (void)failed;
}

RecordStatus give_up(std::FILE* db, off_t counted_length)
{
    std::fclose(db);
    cut_back(counted_length);
    return RECORD_FAILED;
}

// Appends `r` as record n of a database whose counted records end at the file's end, then counts it.
// The record is on the disk before the count names it; a crash in between leaves a tail that the next
// recording cuts off before it searches.
RecordStatus append_record(std::FILE* db, int16_t n, const BoardRecord& r)
{
    const off_t end = db_record_offset(n);
    if (std::fseek(db, end, SEEK_SET) != 0 || std::fwrite(r.data(), 1, RECORD, db) != RECORD ||
        flush_to_disk(db) != 0)
        return give_up(db, end);
    if (std::fseek(db, 0, SEEK_SET) != 0 || write_db_count(db, static_cast<int16_t>(n + 1)) != 0)
        return give_up(db, end);
    if (finish_in_place(db, DATABASE_FILE) == 0) return RECORD_ADDED;
    // The record is whole on the disk, so either count reads well; without the new one, it goes.
    if (read_db_count() == n) cut_back(end);
    return RECORD_FAILED;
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
    std::FILE* db = std::fopen(DATABASE_FILE, "r+b");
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
    const off_t counted_length = db_record_offset(count);
    // A negative count, fewer records than counted, or more than the one record a cut-off win leaves
    // beyond the count (the count itself damaged): not ours to mend, and not ours to cut off.
    if (count < 0 || st.st_size < counted_length || st.st_size > counted_length + off_t{RECORD})
        return std::fclose(db), RECORD_FAILED;
    // Bytes beyond the count are a record whose count never came; it must not pass for stored.
    if (st.st_size > counted_length && ::ftruncate(::fileno(db), counted_length) != 0)
        return std::fclose(db), RECORD_FAILED;

    if (std::fseek(db, 2, SEEK_SET) != 0) return std::fclose(db), RECORD_FAILED;
    while (std::fread(compare_buffer.data(), 1, RECORD, db) == RECORD)
        if (compare_buffer == record_buffer) {
            std::fclose(db);
            return RECORD_ALREADY_STORED;
        }
    if (std::ferror(db) || count == DB_MAX_BOARDS) return std::fclose(db), RECORD_FAILED;
    return append_record(db, count, record_buffer);
}

}  // namespace qv
