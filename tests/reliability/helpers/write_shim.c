/* write_shim.c: a preloaded layer that ends the process, or makes the disk fail, at the n-th step
 * of writing a game file ("quorvane.*", "pelmaret.*"): an open for writing, a write, a flush, an
 * fsync, a close, a truncation, a rename, a link or a removal.
 *
 *   QV_SHIM_AT=n        the step it acts at (1 for the first); 0 or unset only counts
 *   QV_SHIM_MODE=exit   ends the process there with _exit(99), before the step is done
 *   QV_SHIM_MODE=fail   from that step on, every open for writing, write, flush, fsync and close
 *                       fails with ENOSPC (a full disk); renames, links, removals still work
 *   QV_SHIM_COUNT=file  the number of steps seen so far is kept there
 */
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The next definition of a function of the C library, found once. */
#define REAL(fn) static __typeof__(&fn) real = NULL; \
    if (!real) real = (__typeof__(&fn))dlsym(RTLD_NEXT, #fn)

static long steps, act_at;
static int fail_mode, failing;
static char tracked[1024];   /* fd -> 1 when it writes a game file */

static int is_game_file(const char* path)
{
    if (!path) return 0;
    const char* base = strrchr(path, '/');
    base = base ? base + 1 : path;
    return strncmp(base, "quorvane.", 9) == 0 || strncmp(base, "pelmaret.", 9) == 0;
}

static int count_fd = -1;

/* The count is kept up to date at every step: the game may end with _exit, which runs no exit hook. */
static void report(void)
{
    if (count_fd < 0) return;
    char text[32];
    int n = snprintf(text, sizeof text, "%020ld\n", steps);
    if (pwrite(count_fd, text, (size_t)n, 0) < 0) {}
}

__attribute__((constructor)) static void start(void)
{
    const char* at = getenv("QV_SHIM_AT");
    const char* mode = getenv("QV_SHIM_MODE");
    const char* file = getenv("QV_SHIM_COUNT");
    act_at = at ? atol(at) : 0;
    fail_mode = mode && strcmp(mode, "fail") == 0;
    if (file) {
        REAL(open);
        count_fd = real(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        report();
    }
}

/* Counts one step; 1 when this step must fail. */
static int step(int can_fail)
{
    ++steps;
    report();
    if (act_at > 0 && steps == act_at) {
        if (!fail_mode) _exit(99);
        failing = 1;
    }
    if (failing && can_fail) {
        errno = ENOSPC;
        return 1;
    }
    return 0;
}

static int fd_tracked(int fd) { return fd >= 0 && fd < (int)sizeof tracked && tracked[fd]; }
static void track(int fd, int on)
{
    if (fd >= 0 && fd < (int)sizeof tracked) tracked[fd] = (char)on;
}
static int stream_tracked(FILE* f) { return f && fd_tracked(fileno(f)); }
static int writes(const char* mode) { return strpbrk(mode, "wa+") != NULL; }


typedef FILE* (*fopen_fn)(const char*, const char*);
static FILE* open_stream(fopen_fn real, const char* path, const char* mode)
{
    int game = is_game_file(path) && writes(mode);
    if (game && step(1)) return NULL;
    FILE* f = real(path, mode);
    if (f && game) track(fileno(f), 1);
    return f;
}
FILE* fopen(const char* path, const char* mode)
{
    REAL(fopen);
    return open_stream(real, path, mode);
}
FILE* fopen64(const char* path, const char* mode)
{
    REAL(fopen64);
    return open_stream(real, path, mode);
}

/* Opens through `real` (open, open64) or, with a directory, `real_at` (openat). */
typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
static int open_file(open_fn real, openat_fn real_at, int dirfd, const char* path, int flags, mode_t m)
{
    int game = is_game_file(path) && (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC));
    if (game && step(1)) return -1;
    int fd = real ? real(path, flags, m) : real_at(dirfd, path, flags, m);
    if (fd >= 0) track(fd, game);
    return fd;
}
#define MODE_ARG \
    mode_t m = 0; \
    if (flags & (O_CREAT | O_TMPFILE)) { \
        va_list a; \
        va_start(a, flags); \
        m = va_arg(a, mode_t); \
        va_end(a); \
    }
int open(const char* path, int flags, ...)
{
    MODE_ARG
    REAL(open);
    return open_file(real, NULL, -1, path, flags, m);
}
int open64(const char* path, int flags, ...)
{
    MODE_ARG
    REAL(open64);
    return open_file(real, NULL, -1, path, flags, m);
}
int openat(int d, const char* path, int flags, ...)
{
    MODE_ARG
    REAL(openat);
    return open_file(NULL, real, d, path, flags, m);
}

size_t fwrite(const void* p, size_t size, size_t n, FILE* f)
{
    REAL(fwrite);
    if (stream_tracked(f) && step(1)) return 0;
    return real(p, size, n, f);
}
int fputc(int c, FILE* f)
{
    REAL(fputc);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(c, f);
}
int putc(int c, FILE* f)
{
    REAL(putc);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(c, f);
}
int fputs(const char* s, FILE* f)
{
    REAL(fputs);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(s, f);
}
int fflush(FILE* f)
{
    REAL(fflush);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(f);
}
int fclose(FILE* f)
{
    REAL(fclose);
    if (!stream_tracked(f)) return real(f);
    track(fileno(f), 0);
    if (step(1)) {
        /* The buffered bytes are lost with the disk; the stream is gone all the same. */
        __fpurge(f);
        real(f);
        errno = ENOSPC;
        return EOF;
    }
    return real(f);
}
ssize_t write(int fd, const void* p, size_t n)
{
    REAL(write);
    if (fd_tracked(fd) && step(1)) return -1;
    return real(fd, p, n);
}
int close(int fd)
{
    REAL(close);
    if (fd_tracked(fd)) {
        track(fd, 0);
        if (step(1)) {
            real(fd);
            errno = ENOSPC;
            return -1;
        }
    }
    return real(fd);
}
/* Every fsync counts, the directory's too. */
int fsync(int fd)
{
    REAL(fsync);
    if (step(1)) return -1;
    return real(fd);
}
int fdatasync(int fd)
{
    REAL(fdatasync);
    if (step(1)) return -1;
    return real(fd);
}
int ftruncate(int fd, off_t len)
{
    REAL(ftruncate);
    if (fd_tracked(fd)) step(0);
    return real(fd, len);
}
int truncate(const char* path, off_t len)
{
    REAL(truncate);
    if (is_game_file(path)) step(0);
    return real(path, len);
}
int rename(const char* from, const char* to)
{
    REAL(rename);
    if (is_game_file(from) || is_game_file(to)) step(0);
    return real(from, to);
}
int link(const char* from, const char* to)
{
    REAL(link);
    if (is_game_file(from) || is_game_file(to)) step(0);
    return real(from, to);
}
int unlink(const char* path)
{
    REAL(unlink);
    if (is_game_file(path)) step(0);
    return real(path);
}
int remove(const char* path)
{
    REAL(remove);
    if (is_game_file(path)) step(0);
    return real(path);
}
