// fuzz_sprites.cpp: fuzzer input as a packed sprite file, through unpacking and both reading passes.
#include <cstdio>

#include "fuzz/fuzz_input.h"
#include "res/packed.h"
#include "res/sprites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string packed = qvfuzz::work_path("in.dat"), plain = qvfuzz::work_path("in.$$$");
    qvfuzz::write_input(packed, data, size);
    if (qv::unpack_file(packed.c_str(), plain.c_str()) == 0) {
        qv::SpriteSet set = qv::read_sprite_file(plain.c_str());
        // Touch every pixel, so a short block shows up under the address checker.
        unsigned sum = 0;
        for (int i = 0; set && set[i]; ++i)
            for (size_t k = 0; k < static_cast<size_t>(set[i]->height) * set[i]->width; ++k) sum += set[i]->pixels[k];
        if (set && set[0] && set[1]) qv::free_sprite(qv::scroll_sprite_left(set[0], set[1], static_cast<int>(sum % 8)));
        qv::free_sprite_set(set);
    }
    std::remove(plain.c_str());
    // The loader's own protocol on the same input.
    qv::free_sprite_set(qv::load_sprite_set(packed.c_str()));
    return 0;
}
