// durable.h: writing game files so that a crash, a full disk or a power cut never leaves a half file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "store/results.h"

namespace qv {

// An open stream that closes itself: the one way store/ holds a file open.
class File {
public:
    File() = default;
    explicit File(std::FILE* f) : f_(f) {}
    File(File&& o) noexcept : f_(std::exchange(o.f_, nullptr)) {}
    File& operator=(File&& o) noexcept
    {
        if (this != &o) {
            drop();
            f_ = std::exchange(o.f_, nullptr);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { drop(); }

    std::FILE* get() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    // Closes it now; false when there was nothing open or the close failed (its buffered bytes lost).
    bool close() { return f_ && std::fclose(std::exchange(f_, nullptr)) == 0; }

private:
    void drop()
    {
        if (f_) std::fclose(std::exchange(f_, nullptr));
    }
    std::FILE* f_ = nullptr;
};

// Opens the file at `path` ("rb" or "r+b") only when it is a regular file: a device, a FIFO or a
// directory is refused at once (errno EINVAL), never waited on or read without end.
File open_regular(const char* path, const char* mode = "rb");

// The whole of a regular file open in `f`, from its start, when it holds at most `cap` bytes:
// mapped where the system maps files, read into memory where it does not.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    // False for a file that is not regular, larger than `cap`, or cannot be read.
    bool load(std::FILE* f, std::size_t cap);
    const uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    void* map_ = nullptr;
    std::unique_ptr<uint8_t[]> copy_;
    const uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Flushes a stream and its file's data to the disk.
IoResult flush_to_disk(std::FILE* f);

// Makes renames and creations in the directory of path survive a power cut.
IoResult sync_directory_of(const char* path);

// Closes a stream written beside `path` under `temp_path`, then puts it in place of `path`:
// flush, fsync, close, rename, directory fsync. On any failure `path` is left as it was and the
// temporary file is removed. The stream is closed either way.
IoResult commit_file(File& f, const char* temp_path, const char* path);

// Completes a change made to `path` in place through `f`: flush, fsync, close, directory sync.
// The stream is closed either way.
IoResult finish_in_place(File& f, const char* path);

// The file that replacing `path` must replace: `path` itself, or where its symbolic links lead
// (a link taken from its own directory when relative), so that the link stays a link. False for a
// chain that loops or runs too long, or a link that cannot be read.
bool final_target(const char* path, std::string& target);

// The file called `name` in the directory of `path`.
std::string beside(const std::string& path, const char* name);

// Replaces `path`, followed to its final target, with exactly `size` bytes, through a temporary
// file beside that target (`<target>.new`, made anew: nothing standing at that name is written).
IoResult replace_file(const char* path, const uint8_t* data, std::size_t size);

// Replaces `to`, followed to its final target, with a copy of the file `from` (a file of its own,
// never another name of `from`), whole or not at all, through a temporary file beside the target.
IoResult replace_with_copy(const char* from, const char* to);

}  // namespace qv
