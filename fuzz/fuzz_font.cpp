// fuzz_font.cpp: fuzzer input as an unpacked font file, read and then drawn.
// The reader refuses a font that is not ours by its result, so every input runs in-process.
#include "fuzz/fuzz_input.h"
#include "res/font.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvfuzz::write_input(qvfuzz::work_path("font.bin"), data, size);
    read_and_draw();
    return 0;
}
