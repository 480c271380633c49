// fuzz_font.cpp: fuzzer input as an unpacked font file, read and then drawn.
//
// The font's format errors end the process with exit(1) on purpose, and the fuzzer would take
// any exit for a finding. So each input first runs in a forked child: an exit there is the
// reader's own refusal and the input is done; a crash or an address error there is a finding;
// a clean run is repeated here in-process, where the fuzzer sees its coverage.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "res/font.h"

// Keeps an address error in the child apart from the reader's exit status 1.
extern "C" const char* __asan_default_options() { return "exitcode=86"; }

namespace {

void read_and_draw()
{
    static const std::string name = qvfuzz::work_path("font.bin");
    if (qv::read_font_file(name.c_str(), 15, 1) < 0) return;
    qv::draw_text(0, 0, "\x01\x7f\xff text");
    qv::draw_label(1, 1, "label");
    qv::draw_frame(0, 0, 39, 24);
    qv::draw_frame(5, 5, 2, 2);
}

// True when the reader ran to its end; false when it refused the font with status 1.
bool runs_cleanly_in_a_child()
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        // Runs before the fuzzer's own exit hook, which would report the exit as a finding.
        std::atexit([] { _exit(1); });
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        read_and_draw();
        _exit(0);
    }
    int status = 0;
    // The fuzzer's timeout alarm interrupts the wait; an interrupted wait has no status yet.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) std::abort();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 1) return false;
    std::fprintf(stderr, "font reader child ended with status %d\n", status);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvfuzz::write_input(qvfuzz::work_path("font.bin"), data, size);
    if (runs_cleanly_in_a_child()) read_and_draw();
    return 0;
}
