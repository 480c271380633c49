// packed.h: the run-length packed resource format and its temporary files.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

constexpr char PACK_MAGIC[4] = "QVX";

int16_t unpack_file(const char* source_name, const char* destination_name);
int is_packed_file(const char* name);
std::string temporary_name(const char* resource_name);   // "sym20x23.dat" -> "sym20x23.$$$"

}  // namespace qv
