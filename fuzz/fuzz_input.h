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
inline const char* work_dir()
{
    // A plain array: it must outlive the exit hook that removes the directory.
    static char dir[] = "/tmp/qvfuzz-XXXXXX";
    static bool made = false;
    if (!made) {
        if (!mkdtemp(dir)) std::abort();
        made = true;
        static const pid_t owner = getpid();
        std::atexit([] {
            std::error_code ec;
            if (getpid() == owner) std::filesystem::remove_all(dir, ec);
        });
    }
    return dir;
}

inline std::string work_path(const char* file) { return std::string(work_dir()) + "/" + file; }

inline void write_input(const std::string& name, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline std::string read_all(const std::string& name)
{
    std::string bytes;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return bytes;
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

}  // namespace qvfuzz
