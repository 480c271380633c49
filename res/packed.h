// packed.h: the run-length packed resource format and its temporary files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

constexpr char PACK_MAGIC[4] = "QVX";

int16_t unpack_file(const char* source_name, const char* destination_name);
// The same into memory, with no temporary file and no limit on the name: 0, -1 when the file cannot be
// read, -2 when it is not packed.
int16_t unpack_to_memory(const char* source_name, std::vector<uint8_t>& out);
int is_packed_file(const char* name);
std::string temporary_name(const char* resource_name);   // "sym20x23.dat" -> "sym20x23.$$$"

}  // namespace qv
