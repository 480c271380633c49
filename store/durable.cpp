// durable.cpp: writing game files so that a crash, a full disk or a power cut never leaves a half file.
#include "store/durable.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

File open_regular(const char* path, const char* mode)
{
    const bool update = std::string(mode).find('+') != std::string::npos;
    // Without O_NONBLOCK the open of a FIFO would wait for a writer.
    const int fd = ::open(path, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return File();
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return File();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, mode);
    if (!f) ::close(fd);
    return File(f);
}

FileBytes::~FileBytes()
{
    if (map_) ::munmap(map_, size_);
}

bool FileBytes::load(std::FILE* f, std::size_t cap)
{
    struct stat st;
    const int fd = ::fileno(f);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > cap)
        return false;
    size_ = static_cast<std::size_t>(st.st_size);
    if (size_ == 0) return true;
    void* m = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (m != MAP_FAILED) {
        map_ = m;
        data_ = static_cast<const uint8_t*>(m);
        return true;
    }
    copy_ = std::make_unique_for_overwrite<uint8_t[]>(size_);
    for (std::size_t got = 0; got < size_;) {
        const ssize_t n = ::pread(fd, copy_.get() + got, size_ - got, static_cast<off_t>(got));
        if (n <= 0) return false;   // the file shrank or cannot be read
        got += static_cast<std::size_t>(n);
    }
    data_ = copy_.get();
    return true;
}

IoResult flush_to_disk(std::FILE* f)
{
    if (std::fflush(f) != 0 || std::ferror(f)) return IoResult::failed;
    return io_result(::fsync(::fileno(f)) == 0);
}

IoResult sync_directory_of(const char* path)
{
    platform::files_changed();   // where files live in memory (a browser), they reach lasting storage here
    std::string dir(path);
    std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return IoResult::failed;
    int r = ::fsync(fd);
    ::close(fd);
    return io_result(r == 0);
}

IoResult commit_file(File& f, const char* temp_path, const char* path)
{
    bool whole = ok(flush_to_disk(f.get()));
    whole = f.close() && whole;
    if (!whole || std::rename(temp_path, path) != 0) {
        std::remove(temp_path);
        return IoResult::failed;
    }
    // The new file is whole and in place; a failed directory sync only weakens power-cut safety.
    sync_directory_of(path);
    return IoResult::ok;
}

IoResult finish_in_place(File& f, const char* path)
{
    bool whole = ok(flush_to_disk(f.get()));
    whole = f.close() && whole;
    if (!whole) return IoResult::failed;
    // As after a rename: every durable write ends in the directory sync.
    sync_directory_of(path);
    return IoResult::ok;
}

bool final_target(const char* path, std::string& target)
{
    constexpr int MAX_LINKS = 40;   // as many as the system itself follows
    target = path;
    for (int hops = 0; hops <= MAX_LINKS; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) return errno == ENOENT;   // to be created here
        if (!S_ISLNK(st.st_mode)) return true;
        char next[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), next, sizeof next);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof next)) return false;
        const std::string link_to(next, static_cast<std::size_t>(n));
        target = link_to[0] == '/' ? link_to : beside(target, link_to.c_str());
    }
    return false;
}

std::string beside(const std::string& path, const char* name)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(name) : path.substr(0, slash + 1) + name;
}

IoResult replace_file(const char* path, const uint8_t* data, std::size_t size)
{
    std::string target;
    if (!final_target(path, target)) return IoResult::failed;
    const std::string temp = target + ".new";
    File f(platform::create_new_file(temp.c_str()));
    if (!f) return IoResult::failed;
    if (std::fwrite(data, 1, size, f.get()) != size) {
        f.close();
        std::remove(temp.c_str());
        return IoResult::failed;
    }
    return commit_file(f, temp.c_str(), target.c_str());
}

namespace {

// The bytes of `from` into the new stream `out`; false when any of them failed.
bool copy_bytes(const char* from, std::FILE* out)
{
    File in = open_regular(from);
    if (!in) return false;
    std::vector<char> chunk(1 << 16);
    bool whole = true;
    for (std::size_t n; whole && (n = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;)
        whole = std::fwrite(chunk.data(), 1, n, out) == n;
    return whole && !std::ferror(in.get());
}

}  // namespace

IoResult replace_with_copy(const char* from, const char* to)
{
    std::string target;
    if (!final_target(to, target)) return IoResult::failed;
    // Always a copy, never a second name of `from`: a later change to `from` must not reach it.
    const std::string temp = target + ".new";
    File f(platform::create_new_file(temp.c_str()));
    if (!f) return IoResult::failed;
    if (!copy_bytes(from, f.get())) {
        f.close();
        std::remove(temp.c_str());
        return IoResult::failed;
    }
    return commit_file(f, temp.c_str(), target.c_str());
}

}  // namespace qv
