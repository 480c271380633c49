// fuzz_input.h: hands the fuzzer's bytes to the file readers through files in a private directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace qvfuzz {

// One private directory per process, removed at a normal end; crash files still land in the
// current directory, where the fuzzer reports them.
inline const std::string& work_dir()
{
    static const std::string dir = [] {
        char templ[] = "/tmp/qvfuzz-XXXXXX";
        if (!mkdtemp(templ)) std::abort();
        static const pid_t owner = getpid();
        std::atexit([] {
            std::error_code ec;
            if (getpid() == owner) std::filesystem::remove_all(work_dir(), ec);
        });
        return std::string(templ);
    }();
    return dir;
}

inline std::string work_path(const char* file) { return work_dir() + "/" + file; }

inline void write_input(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace qvfuzz
