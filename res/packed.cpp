// packed.cpp: packed files
#include "res/packed.h"

// Placeholder until this file is written.
namespace qv {
int16_t unpack_file(const char*, const char*) { return -1; } int is_packed_file(const char*) { return 0; } std::string temporary_name(const char* n) { return n; }
}  // namespace qv
