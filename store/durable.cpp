// durable.cpp: writing game files so that a crash, a full disk or a power cut never leaves a half file.
#include "store/durable.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/platform.h"

namespace qv {

int flush_to_disk(std::FILE* f)
{
    if (std::fflush(f) != 0 || std::ferror(f)) return -1;
    return ::fsync(::fileno(f)) == 0 ? 0 : -1;
}

int sync_directory_of(const char* path)
{
    platform::files_changed();   // where files live in memory (a browser), they reach lasting storage here
    std::string dir(path);
    std::size_t slash = dir.rfind('/');
    dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return -1;
    int r = ::fsync(fd);
    ::close(fd);
    return r == 0 ? 0 : -1;
}

int commit_file(std::FILE* f, const char* temp_path, const char* path)
{
    int ok = flush_to_disk(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp_path, path) != 0) {
        std::remove(temp_path);
        return -1;
    }
    // The new file is whole and in place; a failed directory sync only weakens power-cut safety.
    sync_directory_of(path);
    return 0;
}

int finish_in_place(std::FILE* f, const char* path)
{
    int ok = flush_to_disk(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return -1;
    // As after a rename: every durable write ends in the directory sync.
    sync_directory_of(path);
    return 0;
}

int replace_file(const char* path, const uint8_t* data, std::size_t size)
{
    std::string temp = std::string(path) + ".new";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return -1;
    if (std::fwrite(data, 1, size, f) != size) {
        std::fclose(f);
        std::remove(temp.c_str());
        return -1;
    }
    return commit_file(f, temp.c_str(), path);
}

}  // namespace qv
