// picture.cpp: the desktop window: the 320 x 200 picture in it at 4:3, full screen, the pointer's look.
#include "platform/sdl/picture.h"

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl/window_icon.h"
#include "platform/stretch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
std::array<uint32_t, 256> colours{};
bool redraw = false;
bool cursor_visible = false;

// Without a window manager the window itself is laid over the whole screen, and given back.
bool covering = false;
SDL_Rect windowed_place{};

SDL_Rect picture_rect()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r{0, 0, w, h};
    if (w * ASPECT_H > h * ASPECT_W) {
        r.w = h * ASPECT_W / ASPECT_H;
        r.x = (w - r.w) / 2;
    } else {
        r.h = w * ASPECT_H / ASPECT_W;
        r.y = (h - r.h) / 2;
    }
    return r;
}

void draw()
{
    if (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) return;   // drawn again on restore
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Rect r = picture_rect();
    // Black bars only where the picture leaves room: a 4:3 window is covered by the picture alone.
    if (r.x != 0 || r.y != 0 || r.w != w || r.h != h) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &r);
    SDL_RenderPresent(renderer);
    redraw = false;
}

void upload()
{
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + y * pitch);
        const uint8_t* src = frame_buffer + y * SCREEN_WIDTH;
        for (int x = 0; x < SCREEN_WIDTH; ++x) row[x] = colours[src[x]];
    }
    SDL_UnlockTexture(texture);
}

// Whether a window manager runs on the window's X display. Full screen is a request to it; with none,
// SDL believes the request granted and paints a screen-sized picture into the unchanged window.
// Xlib comes from SDL's own loaded copy, so the program needs no link of its own.
bool window_manager_running()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    static void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto get = reinterpret_cast<GetProperty>(SDL_LoadFunction(xlib, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(SDL_LoadFunction(xlib, "XFree"));
    if (!intern || !get || !release) return true;
    Display* d = info.info.x11.display;
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success && type == XA_WINDOW && items == 1;
    if (data) release(data);
    return found;
}

SDL_Renderer* make_renderer()
{
    // The software path opens fastest and holds a fraction of the memory; the default one is the fallback.
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
    return SDL_CreateRenderer(window, -1, 0);
}

void default_size(int& w, int& h)
{
    // Three times the 4:3 picture unless the desktop is too small for it.
    SDL_Rect usable{};
    int scale = 3;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        while (scale > 1 && (usable.w < PICTURE_WIDTH * scale || usable.h < PICTURE_HEIGHT * scale)) --scale;
    w = PICTURE_WIDTH * scale, h = PICTURE_HEIGHT * scale;
}

// The desktop ties the window to its launcher by this name: the X11 class, the Wayland app id.
// SDL reads them when its video starts; a name the player set beforehand stays.
void name_the_application()
{
    setenv("SDL_VIDEO_X11_WMCLASS", QV_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", QV_APP_ID, 0);
}

void set_icon()
{
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(window_icon), WINDOW_ICON_SIZE,
                                                           WINDOW_ICON_SIZE, 32, WINDOW_ICON_SIZE * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;   // a window without its icon is still the game
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

void close_window()
{
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr, renderer = nullptr, window = nullptr;
    covering = false;
}

}  // namespace

bool open_picture()
{
    // No display to talk to: say so before SDL probes its drivers (and their libraries print to stderr).
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
    // Only an X display named: only X is asked, so that a server that does not answer is no adapter
    // without the other drivers' own complaints (Wayland's about XDG_RUNTIME_DIR) before the game's line.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");   // Ctrl+C or a kill is no close button
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    name_the_application();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Without a display SDL picks a driver that shows nothing; that is no adapter.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    int w = 0, h = 0;
    default_size(w, h);
    window = SDL_CreateWindow("Quorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE);
    if (window) renderer = make_renderer();
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!texture) {
        close_window();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    set_icon();
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (int i = 0; i < 256; ++i) colours[i] = palette_argb(static_cast<uint8_t>(i));
    // The pointer is hidden on the first question that wants it so: hiding makes SDL build a blank
    // cursor, and Xcursor first searches the icon themes for one, which is no reason to wait for the picture.
    cursor_visible = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    SDL_StartTextInput();
    redraw = true;
    return true;
}

// The window goes; SDL's video stays up. SDL may have just sent a wake-up to the window on a second
// X connection, and the server can take that after the window is gone: shutting video down would
// read the resulting error there, and Xlib's default answer to it is to end the process with status 1.
void close_picture() { close_window(); }

bool picture_shown() { return window != nullptr; }

bool present()
{
    if (!window) return false;
    bool changed = detail::take_frame_change();
    if (changed) upload();
    if (changed || redraw) {
        redraw = true;
        draw();
    }
    return changed;
}

void ask_repaint() { redraw = true; }

void repaint_if_asked()
{
    if (redraw) draw();
}

void show_cursor()
{
    bool shown = detail::mouse_cursor_shown();
    if (shown == cursor_visible) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    cursor_visible = shown;
}

void toggle_fullscreen()
{
    if (covering) {
        SDL_SetWindowSize(window, windowed_place.w, windowed_place.h);
        SDL_SetWindowPosition(window, windowed_place.x, windowed_place.y);
        covering = false;
    } else if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (window_manager_running()) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
        SDL_GetWindowPosition(window, &windowed_place.x, &windowed_place.y);
        SDL_GetWindowSize(window, &windowed_place.w, &windowed_place.h);
        SDL_SetWindowPosition(window, screen.x, screen.y);
        SDL_SetWindowSize(window, screen.w, screen.h);
        SDL_RaiseWindow(window);
        covering = true;
    }
    redraw = true;
}

bool screen_point(int wx, int wy, int& sx, int& sy)
{
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    SDL_Rect r = picture_rect();
    if (r.w <= 0 || r.h <= 0 || ww <= 0 || wh <= 0) return false;
    long long px = static_cast<long long>(wx) * ow / ww - r.x, py = static_cast<long long>(wy) * oh / wh - r.y;
    long long x = px < 0 ? 0 : px * SCREEN_WIDTH / r.w, y = py < 0 ? 0 : py * SCREEN_HEIGHT / r.h;
    sx = static_cast<int>(x < SCREEN_WIDTH ? x : SCREEN_WIDTH - 1);
    sy = static_cast<int>(y < SCREEN_HEIGHT ? y : SCREEN_HEIGHT - 1);
    return true;
}

}  // namespace platform::sdl
