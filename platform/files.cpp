// files.cpp: scratch files made anew, never opened through whatever stands at their name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace platform {

std::FILE* create_new_file(const char* path)
{
    // A leftover of a run that ended before its rename is a plain file of this user's with no other
    // name; anything else at the name (a link, a second name of another file, a directory) is not
    // ours to remove or to write through.
    struct stat st;
    if (::lstat(path, &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) {
            errno = EEXIST;
            return nullptr;
        }
        if (::unlink(path) != 0 && errno != ENOENT) return nullptr;
    }
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) ::close(fd);
    return f;
}

int exchange_files(const char* a, const char* b)
{
#ifdef RENAME_EXCHANGE
    return ::renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
#else
    (void)a, (void)b;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace platform
