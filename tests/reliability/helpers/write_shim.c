/* write_shim.c: a preloaded layer that ends the process, or makes the disk fail, at the n-th step
 * of writing a game file ("quorvane.*", "pelmaret.*"): an open for writing, a write, a flush, an
 * fsync, a close, a truncation, a rename, a link or a removal.
 *
 *   QV_SHIM_AT=n        the step it acts at (1 for the first); 0 or unset only counts
 *   QV_SHIM_MODE=exit   ends the process there with _exit(99), before the step is done
 *   QV_SHIM_MODE=fail   from that step on, every open for writing, write, flush, fsync and close
 *                       fails with ENOSPC (a full disk); renames, links, removals still work
 *   QV_SHIM_MODE=once   that step alone fails with EIO, whatever it is (a rename too); the rest work
 *   QV_SHIM_COUNT=file  the number of steps seen so far is kept there
 *   QV_SHIM_NO_EXCHANGE=1  two names cannot trade places (EINVAL), as on a file system without it
 *   QV_SHIM_LOG=file    each step is written there as a line: "write quorvane.sav.new", "fsync
 *                       quorvane.sav.new", "rename quorvane.sav.new quorvane.sav", "exchange
 *                       pelmaret.ndb quorvane.db" (two names traded), "fsync-dir", ...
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
#include <sys/stat.h>
#include <unistd.h>

/* The next definition of a function of the C library, found once. */
#define REAL(fn) static __typeof__(&fn) real = NULL; \
    if (!real) real = (__typeof__(&fn))dlsym(RTLD_NEXT, #fn)

static long steps, act_at;
static int fail_mode, once_mode, failing;
static char tracked[1024];   /* fd -> 1 when it writes a game file */
static char names[1024][64]; /* the game file's name, for the log */
static int log_fd = -1;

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

static const char* base_name(const char* path)
{
    const char* base = path ? strrchr(path, '/') : NULL;
    return base ? base + 1 : path ? path : "";
}

static void log_step(const char* what, const char* a, const char* b)
{
    if (log_fd < 0) return;
    char line[200];
    int n = snprintf(line, sizeof line, "%s%s%s%s%s\n", what, a ? " " : "", a ? base_name(a) : "", b ? " " : "",
                     b ? base_name(b) : "");
    if (write(log_fd, line, (size_t)n) < 0) {}
}

__attribute__((constructor)) static void start(void)
{
    const char* at = getenv("QV_SHIM_AT");
    const char* mode = getenv("QV_SHIM_MODE");
    const char* file = getenv("QV_SHIM_COUNT");
    act_at = at ? atol(at) : 0;
    fail_mode = mode && strcmp(mode, "fail") == 0;
    once_mode = mode && strcmp(mode, "once") == 0;
    const char* log = getenv("QV_SHIM_LOG");
    REAL(open);
    if (file) {
        count_fd = real(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        report();
    }
    if (log) log_fd = real(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

/* Counts one step; 1 when this step must fail. */
static int step(int can_fail)
{
    ++steps;
    report();
    if (act_at > 0 && steps == act_at) {
        if (once_mode) {
            errno = EIO;
            return 1;
        }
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
static void track(int fd, int on, const char* path)
{
    if (fd < 0 || fd >= (int)sizeof tracked) return;
    tracked[fd] = (char)on;
    if (on) snprintf(names[fd], sizeof names[fd], "%s", base_name(path));
}
static const char* name_of(int fd) { return fd_tracked(fd) ? names[fd] : "?"; }
static int stream_tracked(FILE* f) { return f && fd_tracked(fileno(f)); }
static int writes(const char* mode) { return strpbrk(mode, "wa+") != NULL; }


typedef FILE* (*fopen_fn)(const char*, const char*);
static FILE* open_stream(fopen_fn real, const char* path, const char* mode)
{
    int game = is_game_file(path) && writes(mode);
    if (game) log_step("open", path, NULL);
    if (game && step(1)) return NULL;
    FILE* f = real(path, mode);
    if (f && game) track(fileno(f), 1, path);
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
    if (game) log_step("open", path, NULL);
    if (game && step(1)) return -1;
    int fd = real ? real(path, flags, m) : real_at(dirfd, path, flags, m);
    if (fd >= 0) track(fd, game, path);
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
    if (stream_tracked(f)) log_step("write", name_of(fileno(f)), NULL);
    if (stream_tracked(f) && step(1)) return 0;
    return real(p, size, n, f);
}
int fputc(int c, FILE* f)
{
    REAL(fputc);
    if (stream_tracked(f)) log_step("write", name_of(fileno(f)), NULL);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(c, f);
}
int putc(int c, FILE* f)
{
    REAL(putc);
    if (stream_tracked(f)) log_step("write", name_of(fileno(f)), NULL);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(c, f);
}
int fputs(const char* s, FILE* f)
{
    REAL(fputs);
    if (stream_tracked(f)) log_step("write", name_of(fileno(f)), NULL);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(s, f);
}
int fflush(FILE* f)
{
    REAL(fflush);
    if (stream_tracked(f)) log_step("flush", name_of(fileno(f)), NULL);
    if (stream_tracked(f) && step(1)) return EOF;
    return real(f);
}
int fclose(FILE* f)
{
    REAL(fclose);
    if (!stream_tracked(f)) return real(f);
    log_step("close", name_of(fileno(f)), NULL);
    track(fileno(f), 0, NULL);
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
    if (fd_tracked(fd)) log_step("write", name_of(fd), NULL);
    if (fd_tracked(fd) && step(1)) return -1;
    return real(fd, p, n);
}
int close(int fd)
{
    REAL(close);
    if (fd_tracked(fd)) {
        log_step("close", name_of(fd), NULL);
        track(fd, 0, NULL);
        if (step(1)) {
            real(fd);
            errno = ENOSPC;
            return -1;
        }
    }
    return real(fd);
}
/* Every fsync counts, the directory's too. */
static void log_sync(const char* what, int fd)   /* what: "fsync" */
{
    struct stat st;
    if (fd_tracked(fd)) log_step(what, name_of(fd), NULL);
    else log_step(fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? "fsync-dir" : "fsync-other", NULL, NULL);
}
int fsync(int fd)
{
    REAL(fsync);
    log_sync("fsync", fd);
    if (step(1)) return -1;
    return real(fd);
}
int fdatasync(int fd)
{
    REAL(fdatasync);
    log_sync("fsync", fd);
    if (step(1)) return -1;
    return real(fd);
}
int ftruncate(int fd, off_t len)
{
    REAL(ftruncate);
    if (fd_tracked(fd)) {
        log_step("truncate", name_of(fd), NULL);
        if (step(0)) return -1;
    }
    return real(fd, len);
}
int truncate(const char* path, off_t len)
{
    REAL(truncate);
    if (is_game_file(path)) {
        log_step("truncate", path, NULL);
        if (step(0)) return -1;
    }
    return real(path, len);
}
int rename(const char* from, const char* to)
{
    REAL(rename);
    if (is_game_file(from) || is_game_file(to)) {
        log_step("rename", from, to);
        if (step(0)) return -1;
    }
    return real(from, to);
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags)
{
    REAL(renameat2);
    if ((flags & RENAME_EXCHANGE) && getenv("QV_SHIM_NO_EXCHANGE")) {
        errno = EINVAL;
        return -1;
    }
    if (is_game_file(from) || is_game_file(to)) {
        log_step((flags & RENAME_EXCHANGE) ? "exchange" : "rename", from, to);
        if (step(0)) return -1;
    }
    return real(from_dir, from, to_dir, to, flags);
}
int link(const char* from, const char* to)
{
    REAL(link);
    if (is_game_file(from) || is_game_file(to)) {
        log_step("link", from, to);
        if (step(0)) return -1;
    }
    return real(from, to);
}
int unlink(const char* path)
{
    REAL(unlink);
    if (is_game_file(path)) {
        log_step("unlink", path, NULL);
        if (step(0)) return -1;
    }
    return real(path);
}
int remove(const char* path)
{
    REAL(remove);
    if (is_game_file(path)) {
        log_step("remove", path, NULL);
        if (step(0)) return -1;
    }
    return real(path);
}
