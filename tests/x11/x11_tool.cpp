// x11_tool.cpp: what the X11 tests need that xdotool lacks: read window pixels, ask a window to close.
//   x11_tool pixels WINDOW X Y [X Y ...]   prints "R G B" for each point
//   x11_tool close WINDOW                  sends the window manager's close request
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long v = (pixel & mask) >> shift, max = mask >> shift;
    return static_cast<int>(v * 255 / max);
}

int pixels(Display* d, Window w, int argc, char** argv)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 1;
    XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!img) return 1;
    for (int i = 0; i + 1 < argc; i += 2) {
        int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
        if (x < 0 || y < 0 || x >= a.width || y >= a.height) {
            std::printf("outside\n");
            continue;
        }
        unsigned long p = XGetPixel(img, x, y);
        std::printf("%d %d %d\n", channel(p, img->red_mask), channel(p, img->green_mask),
                    channel(p, img->blue_mask));
    }
    XDestroyImage(img);
    return 0;
}

int close_window(Display* d, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_tool pixels|close WINDOW ...\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 2;
    Window w = std::strtoul(argv[2], nullptr, 0);
    int status = std::strcmp(argv[1], "close") == 0 ? close_window(d, w) : pixels(d, w, argc - 3, argv + 3);
    XCloseDisplay(d);
    return status;
}
