// res_fixture.h: building packed resource files and record streams for the resource tests.
#pragma once

#include <cstdint>
#include <string>

#include "support/test_support.h"

namespace qvtest {

inline std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// One image record: height, width, then the given pixel bytes (possibly fewer than height x width).
inline std::string record(unsigned height, unsigned width, const std::string& pixels)
{
    return le16(height) + le16(width) + pixels;
}

inline std::string filled_record(unsigned height, unsigned width, char value)
{
    return record(height, width, std::string(height * width, value));
}

// The packed form of raw bytes: the magic, then runs of at most 255.
inline std::string pack(const std::string& raw)
{
    std::string out = "QVX";
    for (size_t i = 0; i < raw.size();) {
        size_t run = 1;
        while (i + run < raw.size() && run < 255 && raw[i + run] == raw[i]) ++run;
        out += static_cast<char>(run);
        out += raw[i];
        i += run;
    }
    return out;
}

inline void write_packed(const fs::path& p, const std::string& raw) { write_file(p, pack(raw)); }

// No "*.$$$" file in the working directory.
inline bool no_temporary_files()
{
    for (const auto& e : fs::directory_iterator(fs::current_path()))
        if (e.path().extension() == ".$$$") return false;
    return true;
}

}  // namespace qvtest
