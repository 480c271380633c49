// fuzz_sprites.cpp: fuzzer input as a packed sprite file, through unpacking and both reading passes,
// and as a plain sprite file held against the format's own reading of its records.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "res/packed.h"
#include "res/sprites.h"

namespace {

struct Size {
    unsigned height, width;
};

// The records of a plain sprite file: a header (height, width), then its pixels, up to the end;
// a piece shorter than a header ends the file. False for a record with no pixels or more than 6400.
bool records_of(const uint8_t* data, size_t size, std::vector<Size>& out)
{
    for (size_t at = 0; at + 4 <= size;) {
        auto word = [&](size_t k) { return static_cast<unsigned>(data[k]) | static_cast<unsigned>(data[k + 1]) << 8; };
        const Size s{word(at), word(at + 2)};
        const unsigned long n = static_cast<unsigned long>(s.height) * s.width;
        if (n == 0 || n > 6400) return false;
        out.push_back(s);
        at += 4 + n;
    }
    return true;
}

// Touches every pixel, so a short block shows up under the address checker.
unsigned touch(qv::SpriteSet set)
{
    unsigned sum = 0;
    for (int i = 0; set && set[i]; ++i)
        for (size_t k = 0; k < static_cast<size_t>(set[i]->height) * set[i]->width; ++k) sum += set[i]->pixels[k];
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string packed = qvfuzz::work_path("in.dat"), plain = qvfuzz::work_path("in.$$$");
    qvfuzz::write_input(packed, data, size);
    if (qv::unpack_file(packed.c_str(), plain.c_str()) == 0) {
        qv::SpriteSet set = qv::read_sprite_file(plain.c_str());
        const unsigned sum = touch(set);
        if (set && set[0] && set[1]) qv::free_sprite(qv::scroll_sprite_left(set[0], set[1], static_cast<int>(sum % 8)));
        qv::free_sprite_set(set);
    }
    std::remove(plain.c_str());
    // The loader's own protocol on the same input, and the same read in memory.
    qv::SpriteSet loaded = qv::load_sprite_set(packed.c_str()), unpacked = qv::unpack_sprite_set(packed.c_str());
    if (!loaded != !unpacked || qv::sprite_set_size(loaded) != qv::sprite_set_size(unpacked)) {
        std::fputs("a sprite set read in memory differs from one read through its temporary file\n", stderr);
        std::abort();
    }
    qv::free_sprite_set(loaded);
    qv::free_sprite_set(unpacked);

    // The same bytes as a plain file: the set is the file's records, or none when one is refused.
    std::vector<Size> want;
    const bool loadable = records_of(data, size, want);
    qv::SpriteSet set = qv::read_sprite_file(packed.c_str());
    if (!loadable != !set) {
        std::fprintf(stderr, "a %s sprite file was %s\n", loadable ? "sound" : "refusable", set ? "read" : "refused");
        std::abort();
    }
    for (size_t i = 0; set && i < want.size(); ++i)
        if (!set[i] || set[i]->height != want[i].height || set[i]->width != want[i].width) std::abort();
    if (set && set[want.size()]) std::abort();
    touch(set);
    qv::free_sprite_set(set);
    return 0;
}
