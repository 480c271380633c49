// database_file.cpp: a whole board database written at once, from its records.
#include "store/database_file.h"

#include <algorithm>
#include <cstdint>

#include "store/database.h"
#include "store/durable.h"

namespace qv {

int write_database_file(const char* path, const std::vector<BoardRecord>& records)
{
    if (records.size() > static_cast<std::size_t>(DB_MAX_BOARDS)) return -1;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(db_record_offset(static_cast<int16_t>(records.size()))));
    const auto count = static_cast<uint16_t>(records.size());
    bytes[0] = static_cast<uint8_t>(count & 0xFF);
    bytes[1] = static_cast<uint8_t>(count >> 8);
    auto at = bytes.begin() + db_record_offset(0);
    for (const BoardRecord& r : records) at = std::copy(r.begin(), r.end(), at);
    return replace_file(path, bytes.data(), bytes.size());
}

}  // namespace qv
