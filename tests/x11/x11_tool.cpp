// x11_tool.cpp: what the X11 tests need that xdotool lacks: read window pixels, ask a window to close.
//   x11_tool size WINDOW                   prints "W H"
//   x11_tool pixels WINDOW X Y [X Y ...]   prints "R G B" for each point, "outside" (and fails) past the edge
//   x11_tool close WINDOW                  sends the window manager's close request
//   x11_tool grab WINDOW FILE              the 320 x 200 screen as the window shows it, RGB
//   x11_tool match WINDOW PNG              whether the window shows the picture, pixel for pixel
//   x11_tool compare GRAB DUMP             whether a grab shows a 64,000-byte screen dump
//   x11_tool class WINDOW                  prints the WM_CLASS name and class
//   x11_tool icon WINDOW                   the first _NET_WM_ICON: "W H", the alpha of its corners and middle
#include "platform/platform.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/support/x11_close.h"

namespace {

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
    return static_cast<int>(v * 255 / max);
}

int size(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    std::printf("%d %d\n", a.width, a.height);
    return 0;
}

int pixels(Display* d, Window w, int argc, char** argv)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 1;
    int status = 0;   // a point past the edge is a fault in the caller's sums, not a colour to compare
    for (int i = 0; i + 1 < argc; i += 2) {
        int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) {
            std::printf("outside\n");
            status = 1;
            continue;
        }
        unsigned long p = XGetPixel(img, x, y);
        std::printf("%d %d %d\n", channel(p, img->red_mask), channel(p, img->green_mask),
                    channel(p, img->blue_mask));
    }
    XDestroyImage(img);
    return status;
}

int close_window(Display* d, Window w)
{
    qvtest::send_close_request(d, w);
    XSync(d, False);
    return 0;
}

// Each screen pixel as the window shows it, sampled at the centre of its cell: 320 x 200 RGB triples.
int grab(Display* d, Window w, const char* out_path)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 1;
    std::ofstream out(out_path, std::ios::binary);
    for (int y = 0; y < platform::SCREEN_HEIGHT; ++y)
        for (int x = 0; x < platform::SCREEN_WIDTH; ++x) {
            unsigned long p = XGetPixel(img, (2 * x + 1) * a.width / 640, (2 * y + 1) * a.height / 400);
            out.put(static_cast<char>(channel(p, img->red_mask)));
            out.put(static_cast<char>(channel(p, img->green_mask)));
            out.put(static_cast<char>(channel(p, img->blue_mask)));
        }
    XDestroyImage(img);
    return 0;
}

int window_class(Display* d, Window w)
{
    XClassHint hint{};
    if (!XGetClassHint(d, w, &hint)) return 1;
    std::printf("%s %s\n", hint.res_name, hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    return 0;
}

// The property is width, height, then ARGB pixels, each in a long; further icons may follow.
int icon(Display* d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(d, "_NET_WM_ICON", False);
    if (XGetWindowProperty(d, w, name, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &items, &after, &data) != Success)
        return 1;
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    int status = 1;
    if (v && format == 32 && items >= 2 && v[0] > 0 && v[1] > 0 && items >= 2 + v[0] * v[1]) {
        const unsigned long iw = v[0], ih = v[1];
        auto alpha = [&](unsigned long x, unsigned long y) { return static_cast<int>((v[2 + y * iw + x] >> 24) & 0xFF); };
        std::printf("%lu %lu %d %d %d %d %d\n", iw, ih, alpha(0, 0), alpha(iw - 1, 0), alpha(0, ih - 1),
                    alpha(iw - 1, ih - 1), alpha(iw / 2, ih / 2));
        status = 0;
    }
    if (data) XFree(data);
    return status;
}

std::vector<unsigned char> slurp(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a grab shows a screen dump in the default palette.
int compare(const char* grab_path, const char* dump_path)
{
    std::vector<unsigned char> rgb = slurp(grab_path), dump = slurp(dump_path);
    if (dump.size() != platform::FRAME_BYTES || rgb.size() != 3 * dump.size()) {
        std::printf("sizes do not fit\n");
        return 1;
    }
    int wrong = 0;
    for (int i = 0; i < platform::FRAME_BYTES; ++i)
        for (int k = 0; k < 3; ++k)
            if (rgb[3 * i + k] != platform::palette_8bit(platform::default_palette[dump[i]][k])) {
                ++wrong;
                break;
            }
    std::printf("%d pixels differ\n", wrong);
    return wrong == 0 ? 0 : 1;
}

// Whether the whole window, every pixel of it, is the picture in a PNG file.
int match(Display* d, Window w, const char* png_path)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, png_path)) {
        std::printf("cannot read %s\n", png_path);
        return 1;
    }
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        std::printf("cannot read %s\n", png_path);
        return 1;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    if (static_cast<unsigned>(a.width) != png.width || static_cast<unsigned>(a.height) != png.height) {
        std::printf("the window is %d x %d, the picture %u x %u\n", a.width, a.height, png.width, png.height);
        return 1;
    }
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 1;
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            const unsigned char* want = &rgb[3 * (static_cast<size_t>(y) * png.width + static_cast<size_t>(x))];
            if (channel(p, img->red_mask) != want[0] || channel(p, img->green_mask) != want[1] ||
                channel(p, img->blue_mask) != want[2]) {
                if (wrong++ == 0) first_x = x, first_y = y;
            }
        }
    XDestroyImage(img);
    std::printf("%d pixels differ", wrong);
    if (wrong) std::printf(", the first at (%d, %d)", first_x, first_y);
    std::printf("\n");
    return wrong == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_tool size|pixels|close|grab|compare|match|class|icon ...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "compare") == 0) return argc == 4 ? compare(argv[2], argv[3]) : 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    Window w = std::strtoul(argv[2], nullptr, 0);
    int status = 0;
    if (std::strcmp(argv[1], "size") == 0)
        status = size(d, w);
    else if (std::strcmp(argv[1], "close") == 0)
        status = close_window(d, w);
    else if (std::strcmp(argv[1], "match") == 0 && argc == 4)
        status = match(d, w, argv[3]);
    else if (std::strcmp(argv[1], "grab") == 0 && argc == 4)
        status = grab(d, w, argv[3]);
    else if (std::strcmp(argv[1], "class") == 0)
        status = window_class(d, w);
    else if (std::strcmp(argv[1], "icon") == 0)
        status = icon(d, w);
    else
        status = pixels(d, w, argc - 3, argv + 3);
    XCloseDisplay(d);
    return status;
}
