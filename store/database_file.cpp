// database_file.cpp: a whole board database written at once, from its records.
#include "store/database_file.h"

#include <algorithm>
#include <cstdint>

#include "store/durable.h"
#include "store/formats.h"

namespace qv {

// Builds the file in memory, the count first and the records end to end after it, then hands it to
// replace_file. The size is checked before the cast, so the count fits int16_t; no records gives a
// count of 0.
IoResult write_database_file(const char* path, const std::vector<BoardRecord>& records)
{
    if (records.size() > static_cast<std::size_t>(DB_MAX_BOARDS)) return IoResult::failed;
    const auto count = static_cast<int16_t>(records.size());
    std::vector<uint8_t> bytes(static_cast<std::size_t>(db_record_offset(count)));
    put_db_count(bytes.data(), count);
    auto at = bytes.begin() + db_record_offset(0);
    for (const BoardRecord& r : records) at = std::copy(r.begin(), r.end(), at);
    return replace_file(path, bytes.data(), bytes.size());
}

}  // namespace qv
