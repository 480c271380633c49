// video.h: mode 13h on and off, and the drawing primitives over frame_buffer.
#pragma once

#include <cstdint>

namespace qv {

// Describes a block of height rows, each of width colour bytes with no padding, which the sprite
// calls copy to or from the frame buffer. The struct only points at its pixels, so they must stay
// alive while it is used.
struct Sprite {
    uint16_t height;
    uint16_t width;
    int16_t reserved;
    uint8_t* pixels;
};

extern uint8_t* const frame_buffer;
extern Sprite grab_sprite;

int set_mcga_mode();
void restore_video_mode();

void put_pixel(int16_t x, int16_t y, int colour);
uint8_t get_pixel(int16_t x, int16_t y);
// Both ends are drawn: x1 3 and x2 5 colour three pixels.
void draw_hline(int16_t x1, int16_t y, int16_t x2, int colour);
void draw_vline(int16_t x, int16_t y1, int16_t y2, int colour);
void fill_rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int colour);
void clear_screen(int colour);
void put_sprite(int16_t x, int16_t y, const Sprite* sprite);
void put_sprite_keyed(int16_t x, int16_t y, int key_colour, const Sprite* sprite);
void get_sprite(int16_t x, int16_t y, Sprite* sprite);
Sprite* grab_area(int16_t x, int16_t y, int16_t width, int16_t height);

}  // namespace qv
