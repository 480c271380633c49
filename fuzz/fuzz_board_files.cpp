// fuzz_board_files.cpp: the companion's reading of any board file a player hands it: no harm, and every fault placed inside the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "companion/board_files.h"

namespace {

void require(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "fuzz-board-file." + std::to_string(getpid());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    qvdb::BoardFile file;
    std::string error;
    if (qvdb::read_board_file(path, file, error)) {
        for (const qvdb::Problem& p : file.problems) require(p.offset >= 0 && static_cast<size_t>(p.offset) <= size);
        require(file.complete.size() == file.records.size());
        if (file.kind == qvdb::FileKind::database) {
            require(file.records.size() * qv::BOARD_RECORD_SIZE + 2 <= size + 2);
            require(file.tail >= 0 && file.tail < qv::BOARD_RECORD_SIZE);   // a whole record is a record
        }
    }
    std::remove(path.c_str());
    return 0;
}
