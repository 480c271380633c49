// fuzz_settings.cpp: fuzzer input as "quorvane.opt", taken up where the machine keeps settings; only a whole file of two flags counts.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_boards.h"
#include "model/options.h"
#include "platform/backend.h"
#include "store/settings.h"

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "settings promise broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const qvfuzz::InWorkDir here;
    platform::detail::use_services({false, nullptr, nullptr, true});
    qvfuzz::write_input(qv::SETTINGS_FILE, data, size);
    qv::allow_undo = 0;
    qv::hard_boards = 0;
    qv::take_up_settings();

    const bool whole = size == 4 && data[1] == 0 && data[3] == 0 && data[0] <= 1 && data[2] <= 1;
    if (whole && (qv::allow_undo != data[0] || qv::hard_boards != data[2])) broken("a whole file's flags not taken");
    if (!whole && (qv::allow_undo != 1 || qv::hard_boards != 0)) broken("a refused file changed the defaults");
    if (qvfuzz::read_all(qv::SETTINGS_FILE) != std::string(reinterpret_cast<const char*>(data), size))
        broken("taking the settings up wrote the file");

    // Kept again, the file holds the flags as they are now.
    qv::keep_settings();
    const std::string kept = qvfuzz::read_all(qv::SETTINGS_FILE);
    const std::string now{static_cast<char>(qv::allow_undo), 0, static_cast<char>(qv::hard_boards), 0};
    if (kept != now) broken("the kept file is not the flags");
    std::remove(qv::SETTINGS_FILE);
    return 0;
}
