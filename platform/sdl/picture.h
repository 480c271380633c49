// picture.h: the desktop window: the 320 x 200 picture in it at 4:3, full screen, the pointer's look.
#pragma once

namespace platform::sdl {

bool open_picture();    // false when there is no display to show it on
void close_picture();
bool picture_shown();   // a window is open

bool present();          // the frame buffer to the window when it changed; true when it had
void ask_repaint();      // the window was exposed, resized or restored
void repaint_if_asked();
void show_cursor();      // as the mouse driver's hide counter says
void toggle_fullscreen();

// The screen pixel under a window point, held within the screen; false while the picture has no size.
bool screen_point(int wx, int wy, int& sx, int& sy);

}  // namespace platform::sdl
