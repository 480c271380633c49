// fuzz_boards.h: real deals as board records, and database files built from the fuzzer's bytes.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "model/board.h"
#include "model/deal.h"

namespace qvfuzz {

inline std::string record_bytes(const qv::BoardRecord& r) { return std::string(r.begin(), r.end()); }

// Eight different deals, made once: most fuzzed databases are built from these.
inline const std::array<std::string, 8>& deals()
{
    static std::array<std::string, 8> made = [] {
        std::array<std::string, 8> d;
        qv::prepare_deck();
        for (int i = 0; i < 8; ++i) {
            qv::seed_random(static_cast<uint16_t>(1000 + 77 * i));
            qv::deal_board();
            qv::BoardRecord r;
            qv::board_to_record(qv::board, r);
            d[i] = record_bytes(r);
        }
        return d;
    }();
    return made;
}

inline std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// A database file from the fuzzer's bytes. A first byte 'D' asks for a built one: the next byte is
// the count's low byte, then each byte picks a deal (low 3 bits), maybe damaged (bit 3: one cell
// changed, bit 4: the record cut short); otherwise the bytes are the file itself.
inline std::string database_from(const uint8_t* data, size_t size)
{
    if (size < 2 || data[0] != 'D') return std::string(reinterpret_cast<const char*>(data), size);
    std::string file = le16(static_cast<int8_t>(data[1]));
    for (size_t i = 2; i < size; ++i) {
        std::string r = deals()[data[i] & 7];
        if (data[i] & 8) r[(data[i] * 37u) % r.size()] ^= 0x11;
        if (data[i] & 16) r.resize(r.size() / 2);
        file += r;
    }
    return file;
}

// The game files are read from the working directory: each input runs in the fuzzer's own
// directory, and the fuzzer's directory is given back after it (its corpus paths are relative).
struct InWorkDir {
    int previous;
    InWorkDir() : previous(::open(".", O_RDONLY | O_DIRECTORY))
    {
        if (previous < 0 || chdir(work_dir()) != 0) std::abort();
    }
    ~InWorkDir()
    {
        if (fchdir(previous) != 0) std::abort();
        ::close(previous);
    }
};

}  // namespace qvfuzz
