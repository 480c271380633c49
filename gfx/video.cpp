// video.cpp: mode 13h on and off, and the drawing primitives over frame_buffer.
#include "gfx/video.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace qv {

// Draws by writing colour bytes straight into the platform's frame buffer, 320 to a row. Apart
// from clear_screen, the primitives find their first byte through at(), and those spanning rows
// step on by 320. Nothing is clipped, so a line running past the right edge continues in the next
// row. set_mcga_mode keeps the old mode and cursor shape for restore_video_mode, so it has to
// succeed first.
uint8_t* const frame_buffer = platform::frame_buffer;

namespace {

uint8_t saved_video_mode = 0;
uint16_t saved_cursor_shape = 0;
bool mode_initialised = false;

// Room for 100 pixels: width times height of a grab must stay within that, as 10 by 10 just does.
uint8_t grab_pixels[100];

// Offsets wrap at 64K as the 16-bit address arithmetic did.
inline uint8_t* at(int16_t x, int16_t y)
{
    // x 5, y 2 gives 2 * 320 + 5 = 645; x -1, y 0 wraps to 65535. Only this starting offset wraps,
    // not the steps taken from it.
    return frame_buffer + static_cast<uint16_t>(static_cast<uint16_t>(y) * 320u + static_cast<uint16_t>(x));
}

}  // namespace

Sprite grab_sprite{0, 0, 0, grab_pixels};

int set_mcga_mode()
{
    // Both values must be read before the switch, or the new mode's state would be what gets
    // restored.
    saved_cursor_shape = platform::bios_get_cursor_shape();
    saved_video_mode = platform::bios_get_video_mode();
    platform::bios_set_video_mode(platform::MODE_13H);
    if (platform::bios_get_video_mode() != platform::MODE_13H) return -1;
    mode_initialised = true;
    return 0;
}

void restore_video_mode()
{
    if (!mode_initialised) {
        std::fputs("mcga mode not initialized, cannot reset mode!\r\n", stdout);
        return;
    }
    platform::bios_set_video_mode(saved_video_mode);
    platform::bios_set_cursor_shape(saved_cursor_shape);
}

void put_pixel(int16_t x, int16_t y, int colour) { *at(x, y) = static_cast<uint8_t>(colour); }

uint8_t get_pixel(int16_t x, int16_t y) { return *at(x, y); }

void draw_hline(int16_t x1, int16_t y, int16_t x2, int colour)
{
    // A reversed span would become a huge unsigned length: x1 10 and x2 8 give -1 before the cast.
    if (x2 < x1) return;
    std::memset(at(x1, y), static_cast<uint8_t>(colour), static_cast<size_t>(x2 - x1 + 1));
}

void draw_vline(int16_t x, int16_t y1, int16_t y2, int colour)
{
    uint8_t* p = at(x, y1);
    for (int n = y2 - y1 + 1; n > 0; --n, p += 320) *p = static_cast<uint8_t>(colour);
}

void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour)
{
    if (x2 < x1) return;
    uint8_t* p = at(x1, y1);
    const size_t w = static_cast<size_t>(x2 - x1 + 1);
    for (int n = y2 - y1 + 1; n > 0; --n, p += 320) std::memset(p, static_cast<uint8_t>(colour), w);
}

void clear_screen(int colour) { std::memset(frame_buffer, static_cast<uint8_t>(colour), 64000); }

void put_sprite(int16_t x, int16_t y, const Sprite* s)
{
    uint8_t* dst = at(x, y);
    const uint8_t* src = s->pixels;
    for (int r = 0; r < s->height; ++r, dst += 320, src += s->width) std::memcpy(dst, src, s->width);
}

void put_sprite_keyed(int16_t x, int16_t y, int key_colour, const Sprite* s)
{
    const uint8_t key = static_cast<uint8_t>(key_colour);
    uint8_t* dst = at(x, y);
    const uint8_t* src = s->pixels;
    for (int r = 0; r < s->height; ++r, dst += 320, src += s->width)
        for (int c = 0; c < s->width; ++c)
            if (src[c] != key) dst[c] = src[c];
}

void get_sprite(int16_t x, int16_t y, Sprite* s)
{
    const uint8_t* src = at(x, y);
    uint8_t* dst = s->pixels;
    for (int r = 0; r < s->height; ++r, src += 320, dst += s->width) std::memcpy(dst, src, s->width);
}

// Every grab shares one sprite and one pixel block, so the result holds only until the next call
// and must not be freed.
Sprite* grab_area(int16_t x, int16_t y, int16_t width, int16_t height)
{
    grab_sprite.height = static_cast<uint16_t>(height);
    grab_sprite.width = static_cast<uint16_t>(width);
    get_sprite(x, y, &grab_sprite);
    return &grab_sprite;
}

}  // namespace qv
