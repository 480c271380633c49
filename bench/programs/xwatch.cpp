// xwatch.cpp: times a program from the outside, the same way for the game and for its floors.
//   xwatch window DIR SETTLE_MS PROGRAM [ARGS...]   on the current X display: prints "first_picture_ms F"
//       (exec to a lit middle pixel), "peak_rss_kb K" (SETTLE_MS later) and "close_ms C" (close request to exit)
//   xwatch run DIR PROGRAM [ARGS...]                 prints "run_ms R", exec to exit
// Each runs PROGRAM in DIR; the status is 0 when PROGRAM ended with 0 (or, for run, any status the
// runner expects: it prints "status S" too).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "tests/support/x11_close.h"

namespace {

double now_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool next_event(Display* d, XEvent& e, double deadline)
{
    while (!XPending(d)) {
        double left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left) + 1);
    }
    XNextEvent(d, &e);
    return true;
}

// The first window the program maps on the root: the window manager's absence keeps it a child of the root.
Window mapped_window(Display* d, double deadline)
{
    XEvent e;
    while (next_event(d, e, deadline))
        if (e.type == MapNotify && !e.xmap.override_redirect) return e.xmap.window;
    return 0;
}

bool centre_lit(Display* d, Window w)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return false;
    XImage* img = XGetImage(d, w, a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    const bool lit = XGetPixel(img, 0, 0) != 0;
    XDestroyImage(img);
    return lit;
}

long status_kb(pid_t pid, const char* field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const size_t n = std::strlen(field);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

void ask_to_close(Display* d, Window w)
{
    qvtest::send_close_request(d, w);
    XFlush(d);
}

// posix_spawn, so that the watch's own start costs the same little for every program.
pid_t start_in(const char* dir, char** argv)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);   // its output is no figure
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int run(char** argv)
{
    const double start = now_ms();
    const pid_t pid = start_in(argv[0], argv + 1);
    if (pid < 0) return 1;
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("run_ms %.3f\nstatus %d\n", now_ms() - start, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}

int window(char** argv)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xwatch: no X display\n");
        return 2;
    }
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    const double start = now_ms();
    const pid_t pid = start_in(argv[0], argv + 2);
    if (pid < 0) return 1;
    const Window w = mapped_window(d, start + 10000);
    if (!w) {
        std::fprintf(stderr, "xwatch: no window\n");
        kill(pid, SIGKILL);
        return 1;
    }
    while (!centre_lit(d, w) && now_ms() < start + 10000) usleep(100);
    std::printf("first_picture_ms %.2f\n", now_ms() - start);
    usleep(static_cast<useconds_t>(std::atoi(argv[1])) * 1000);
    std::printf("peak_rss_kb %ld\n", status_kb(pid, "VmHWM:"));
    const double asked = now_ms();
    ask_to_close(d, w);
    int status = 0;
    waitpid(pid, &status, 0);
    std::printf("close_ms %.2f\n", now_ms() - asked);
    XCloseDisplay(d);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "window") == 0) return window(argv + 2);
    if (argc >= 4 && std::strcmp(argv[1], "run") == 0) return run(argv + 2);
    std::fprintf(stderr, "usage: xwatch window DIR SETTLE_MS PROGRAM [ARGS...] | run DIR PROGRAM [ARGS...]\n");
    return 2;
}
