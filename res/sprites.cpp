// sprites.cpp: reading sprite-set files, the start-up loader, and the sprite utilities.
#include "res/sprites.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "res/packed.h"

namespace qv {

namespace {

constexpr unsigned MAX_PIXELS = 6400;

struct Header {
    uint16_t height = 0, width = 0;
};

Header read_header(FILE* f)
{
    uint8_t b[4] = {};
    size_t got = std::fread(b, 1, 4, f);
    (void)got;   // a short header is seen by feof; its bytes are never used
    return {static_cast<uint16_t>(b[0] | b[1] << 8), static_cast<uint16_t>(b[2] | b[3] << 8)};
}

// Pixel count of a record, or 0 when it cannot be loaded. The true product is
// tested, so a size whose 16-bit product wraps is refused rather than given a short block.
unsigned record_pixels(Header h)
{
    unsigned n = static_cast<unsigned>(h.height) * h.width;
    return n <= MAX_PIXELS ? n : 0;
}

// First pass: the number of records, or -1 when one cannot be loaded.
int count_records(FILE* f)
{
    static uint8_t scratch[MAX_PIXELS];
    int count = 0;
    Header h = read_header(f);
    while (!std::feof(f)) {
        unsigned n = record_pixels(h);
        if (n == 0 || std::ferror(f)) return -1;
        size_t got = std::fread(scratch, 1, n, f);
        (void)got;
        ++count;
        h = read_header(f);
    }
    return std::ferror(f) ? -1 : count;
}

Sprite* new_sprite(uint16_t height, uint16_t width)
{
    Sprite* s = new (std::nothrow) Sprite{height, width, 0, nullptr};
    if (!s) return nullptr;
    // Pixels a truncated record lacks stay 0.
    s->pixels = new (std::nothrow) uint8_t[static_cast<size_t>(height) * width]();
    if (!s->pixels) {
        delete s;
        return nullptr;
    }
    return s;
}

// Second pass: fills entries 0..count-1; false on any failure.
bool load_records(FILE* f, SpriteSet set, int count)
{
    Header h = read_header(f);
    for (int i = 0; !std::feof(f); ++i) {
        unsigned n = record_pixels(h);
        if (i >= count || n == 0 || std::ferror(f)) return false;
        Sprite* s = new_sprite(h.height, h.width);
        if (!s) return false;
        set[i] = s;
        size_t got = std::fread(s->pixels, 1, n, f);
        (void)got;
        h = read_header(f);
    }
    return !std::ferror(f);
}

bool same_size(const Sprite* a, const Sprite* b)
{
    return a && b && a->height == b->height && a->width == b->width;
}

// The utilities' common start: two pictures of one size, and a new one of that size.
Sprite* new_like(const Sprite* first, const Sprite* second)
{
    return same_size(first, second) ? new_sprite(first->height, first->width) : nullptr;
}

// Reads the set and closes the stream.
SpriteSet read_sprite_stream(FILE* f)
{
    int count = count_records(f);
    if (count < 0) {
        std::fclose(f);
        return nullptr;
    }
    std::clearerr(f);
    std::rewind(f);
    SpriteSet set = new (std::nothrow) Sprite*[static_cast<size_t>(count) + 1]();
    if (!set) {
        std::fclose(f);
        return nullptr;
    }
    bool ok = load_records(f, set, count);
    std::fclose(f);
    if (!ok) {
        free_sprite_set(set);   // the entries not yet filled are still null
        return nullptr;
    }
    return set;
}

}  // namespace

SpriteSet read_sprite_file(const char* name)
{
    FILE* f = std::fopen(name, "rb");
    return f ? read_sprite_stream(f) : nullptr;
}

SpriteSet load_sprite_set(const char* name)
{
    std::string temp = temporary_name(name);
    if (unpack_file(name, temp.c_str()) == -2) {
        std::remove(temp.c_str());
        return nullptr;
    }
    // After -1 this still reads a temporary file left over from an earlier run.
    SpriteSet set = read_sprite_file(temp.c_str());
    std::remove(temp.c_str());
    return set;
}

SpriteSet unpack_sprite_set(const char* name)
{
    std::vector<uint8_t> bytes;
    if (unpack_to_memory(name, bytes) != 0) return nullptr;
    static uint8_t nothing;   // an empty file is an empty set, not a null buffer
    FILE* f = fmemopen(bytes.empty() ? &nothing : bytes.data(), bytes.size(), "rb");
    return f ? read_sprite_stream(f) : nullptr;
}
int sprite_set_size(const SpriteSet set)
{
    int n = 0;
    if (set)
        while (set[n]) ++n;
    return n;
}

void free_sprite_set(SpriteSet set)
{
    if (!set) return;
    for (int i = 0; set[i]; ++i) free_sprite(set[i]);
    delete[] set;
}

void free_sprite(Sprite* sprite)
{
    if (!sprite) return;
    delete[] sprite->pixels;
    delete sprite;
}

Sprite* overlay_sprites(const Sprite* first, const Sprite* second, int colour)
{
    Sprite* s = new_like(first, second);
    if (!s) return nullptr;
    const uint8_t key = static_cast<uint8_t>(colour);
    const size_t n = static_cast<size_t>(first->height) * first->width;
    for (size_t k = 0; k < n; ++k) s->pixels[k] = first->pixels[k] == key ? second->pixels[k] : first->pixels[k];
    return s;
}

Sprite* scroll_sprite_left(const Sprite* first, const Sprite* second, int n)
{
    // Moving left by n is moving right by w - n with the two pictures' roles swapped.
    if (!first || n < 0 || n > first->width) return nullptr;
    return scroll_sprite_right(second, first, first->width - n);
}

Sprite* scroll_sprite_right(const Sprite* first, const Sprite* second, int n)
{
    if (!first || n < 0 || n > first->width) return nullptr;
    Sprite* s = new_like(first, second);
    if (!s) return nullptr;
    const int w = first->width;
    for (int r = 0; r < first->height; ++r) {
        const size_t row = static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c)
            s->pixels[row + c] = c < n ? second->pixels[row + w - n + c] : first->pixels[row + c - n];
    }
    return s;
}

}  // namespace qv
