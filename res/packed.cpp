// packed.cpp: unpacking run-length packed resources, the magic test and the temporary-file name.
#include "res/packed.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace qv {

namespace {

constexpr size_t NAME_BUFFER = 82;       // names live in 82-byte buffers
constexpr size_t STREAM_BUFFER = 4096;

// The magic is read as a line of at most 3 characters, so a line feed ends it early.
bool read_magic(FILE* f)
{
    char got[4] = {};
    for (int i = 0; i < 3; ++i) {
        int c = std::getc(f);
        if (c == EOF) break;
        got[i] = static_cast<char>(c);
        if (c == '\n') break;
    }
    return std::memcmp(got, PACK_MAGIC, 4) == 0;
}

bool fits_name_buffer(const char* name) { return std::strlen(name) < NAME_BUFFER; }

// Copies the runs; false on a read or write error. The streams are this function's alone, so the
// unlocked byte calls are safe, and they are most of start-up's unpacking time saved.
bool copy_runs(FILE* src, FILE* dst)
{
    for (;;) {
        int count = getc_unlocked(src);
        if (count == EOF) break;
        // A lone count byte at the end repeats the low byte of EOF, 255.
        int value = getc_unlocked(src);
        for (int i = 0; i < count; ++i) putc_unlocked(value & 0xFF, dst);
        if (std::ferror(src) || std::ferror(dst)) return false;
    }
    return !std::ferror(src);
}

}  // namespace

int16_t unpack_file(const char* source_name, const char* destination_name)
{
    if (!fits_name_buffer(source_name) || !fits_name_buffer(destination_name)) return -1;
    char source[NAME_BUFFER], destination[NAME_BUFFER];
    std::strcpy(source, source_name);
    std::strcpy(destination, destination_name);

    // A stream takes its buffer before its first read.
    static char src_buffer[STREAM_BUFFER], dst_buffer[STREAM_BUFFER];
    FILE* src = std::fopen(source, "rb");
    if (!src) return -1;
    std::setvbuf(src, src_buffer, _IOFBF, STREAM_BUFFER);
    if (!read_magic(src)) {
        std::fclose(src);
        return -2;
    }
    FILE* dst = platform::create_new_file(destination);   // never through a link planted at the name
    if (!dst) {
        std::fclose(src);
        return -1;
    }
    std::setvbuf(dst, dst_buffer, _IOFBF, STREAM_BUFFER);

    bool ok = copy_runs(src, dst);
    std::fclose(src);
    if (std::fclose(dst) != 0) ok = false;
    if (!ok) {
        // A half-written resource must not pass for a whole one.
        std::remove(destination);
        return -1;
    }
    return 0;
}

int16_t unpack_to_memory(const char* source_name, std::vector<uint8_t>& out)
{
    FILE* src = std::fopen(source_name, "rb");
    if (!src) return -1;
    if (!read_magic(src)) {
        std::fclose(src);
        return -2;
    }
    char* bytes = nullptr;
    size_t size = 0;
    FILE* dst = open_memstream(&bytes, &size);
    if (!dst) {
        std::fclose(src);
        return -1;
    }
    bool ok = copy_runs(src, dst);
    std::fclose(src);
    if (std::fclose(dst) != 0) ok = false;
    if (ok) out.assign(bytes, bytes + size);
    std::free(bytes);
    return ok ? 0 : -1;
}

int is_packed_file(const char* name)
{
    FILE* f = std::fopen(name, "rb");
    if (!f) return 0;
    bool packed = read_magic(f);
    std::fclose(f);
    return packed ? 1 : 0;
}

std::string temporary_name(const char* resource_name)
{
    std::string name(resource_name);
    name = name.substr(0, name.find('.'));
    if (name.size() > NAME_BUFFER - 5) name.resize(NAME_BUFFER - 5);
    return name + ".$$$";
}

}  // namespace qv
