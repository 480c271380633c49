// fuzz_play_record.cpp: fuzzer input as "quorvane.rec", taken up where the machine watches the game; a damaged file is
// never written over, and a sound one is kept up through a board started and cleared.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_boards.h"
#include "platform/backend.h"
#include "store/play_record.h"

namespace {

// Ends in abort because libFuzzer reports a crash as a finding, while a normal return would count
// as a pass.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "record of play promise broken: %s\n", what);
    std::abort();
}

// These do nothing; they only give the two service hooks a non-null target.
void shown(const uint8_t*, std::size_t) {}
void figures(const platform::PlayFigures&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qvfuzz::InWorkDir here;
    platform::detail::Services watching{false, nullptr, nullptr};
    watching.show_game = shown;
    watching.show_record = figures;
    platform::detail::use_services(watching);
    qvfuzz::write_input(qv::PLAY_RECORD_FILE, data, size);
    // Built with an explicit length, so zero bytes in the input count in the comparisons below.
    const std::string given(reinterpret_cast<const char*>(data), size);

    qv::PlayRecord read;
    // Parsing the bytes directly gives the expected verdict, and leaves in read the counts from
    // before the board.
    const bool sound = qv::play_record_from_bytes(data, size, read) == qv::RecordRead::read;
    qv::take_up_play_record();
    if (qv::play_record_kept() != sound) broken("a file kept up that does not read, or one refused that does");
    // Compared before any board is recorded, since a sound file may rightly change after that.
    if (qvfuzz::read_all(qv::PLAY_RECORD_FILE) != given) broken("taking the record up wrote the file");

    // Run for damaged input too, where the clear must return false and the file stay as given.
    qv::record_board_started();
    const bool counted = qv::record_board_cleared();
    const std::string now = qvfuzz::read_all(qv::PLAY_RECORD_FILE);
    if (!sound) {
        if (now != given || counted) broken("a damaged file was written over");
    } else {
        qv::PlayRecord back;
        const auto* bytes = reinterpret_cast<const uint8_t*>(now.data());
        if (qv::play_record_from_bytes(bytes, now.size(), back) != qv::RecordRead::read) broken("the kept file does not read");
        // From started 7 and cleared 3, the file must now hold 8 and 4, with a nonzero run and no
        // board open.
        if (!counted || back.started != read.started + 1 || back.cleared != read.cleared + 1 || back.run == 0 ||
            back.board_open)
            broken("a board started and cleared is not counted once");
    }
    std::remove(qv::PLAY_RECORD_FILE);
    return 0;
}
