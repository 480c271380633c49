// durable.h: writing game files so that a crash, a full disk or a power cut never leaves a half file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qv {

// Flushes a stream and its file's data to the disk; 0, or -1 when any of it failed.
int flush_to_disk(std::FILE* f);

// Makes renames and creations in the directory of path survive a power cut; 0 or -1.
int sync_directory_of(const char* path);

// Closes a stream written beside `path` under `temp_path`, then puts it in place of `path`:
// flush, fsync, close, rename, directory fsync. On any failure `path` is left as it was,
// the temporary file is removed, and -1 is returned. The stream is closed either way.
int commit_file(std::FILE* f, const char* temp_path, const char* path);

// Completes a change made to `path` in place through `f`: flush, fsync, close, directory sync.
// 0, or -1 when the flush, the fsync or the close failed. The stream is closed either way.
int finish_in_place(std::FILE* f, const char* path);

// The file that replacing `path` must replace: `path` itself, or where its symbolic links lead
// (a link taken from its own directory when relative), so that the link stays a link. False for a
// chain that loops or runs too long, or a link that cannot be read.
bool final_target(const char* path, std::string& target);

// The file called `name` in the directory of `path`.
std::string beside(const std::string& path, const char* name);

// Replaces `path`, followed to its final target, with exactly `size` bytes, through a temporary
// file beside that target; 0 or -1.
int replace_file(const char* path, const uint8_t* data, std::size_t size);

// Replaces `to`, followed to its final target, with the file `from`: a hard link where the file
// system makes one, the bytes copied otherwise; whole or not at all, through a temporary file
// beside the target. 0 or -1.
int replace_with_copy(const char* from, const char* to);

}  // namespace qv
