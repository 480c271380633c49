// x11_close.h: the window manager's close request, sent to a window as the close button would send it.
#pragma once

#include <X11/Xlib.h>

namespace qvtest {

// Queued only: the caller flushes or syncs as its timing needs.
inline void send_close_request(Display* d, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
}

}  // namespace qvtest
