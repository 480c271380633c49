// fuzz_input.h: hands the fuzzer's bytes to the file readers through a private temporary file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qvfuzz {

// One private directory per process, entered once, so the readers' relative names stay inside it.
inline void enter_work_dir()
{
    static bool entered = false;
    if (entered) return;
    char templ[] = "/tmp/qvfuzz-XXXXXX";
    if (!mkdtemp(templ) || chdir(templ) != 0) std::abort();
    entered = true;
}

inline void write_input(const char* name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name, "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace qvfuzz
