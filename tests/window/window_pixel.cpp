// window_pixel.cpp: prints a window's size, or the colour of one of its pixels, from the X server.
//   window_pixel WIN size      -> "W H"
//   window_pixel WIN X Y       -> "R G B"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    Window w = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 2;
    if (argc == 3 && !std::strcmp(argv[2], "size")) {
        std::printf("%d %d\n", a.width, a.height);
        return 0;
    }
    if (argc != 4) return 2;
    int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    if (x < 0 || y < 0 || x >= a.width || y >= a.height) return 2;
    XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 2;
    unsigned long p = XGetPixel(img, 0, 0);
    auto channel = [&](unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) mask >>= 1, ++shift;
        return static_cast<unsigned>(((p >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    std::printf("%u %u %u\n", channel(a.visual->red_mask), channel(a.visual->green_mask), channel(a.visual->blue_mask));
    XDestroyImage(img);
    XCloseDisplay(d);
    return 0;
}
