// fuzz_packed.cpp: fuzzer input as a packed resource, unpacked and held against a plain decoding.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "res/packed.h"

namespace {

// The format in a few lines: the magic, then (count, value) runs; a lone count repeats 255.
bool decode(const uint8_t* data, size_t size, std::string& out)
{
    if (size < 3 || std::memcmp(data, "QVX", 3) != 0) return false;
    for (size_t i = 3; i < size; i += 2) out.append(data[i], static_cast<char>(i + 1 < size ? data[i + 1] : 255));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string packed = qvfuzz::work_path("in.dat"), plain = qvfuzz::work_path("in.$$$");
    qvfuzz::write_input(packed, data, size);
    std::remove(plain.c_str());
    std::string want;
    const bool valid = decode(data, size, want);
    const int16_t r = qv::unpack_file(packed.c_str(), plain.c_str());
    if (r != (valid ? 0 : -2)) {
        std::fprintf(stderr, "unpack_file gave %d for %s input\n", r, valid ? "a well-formed" : "a bad magic");
        std::abort();
    }
    if (qv::is_packed_file(packed.c_str()) != (valid ? 1 : 0)) std::abort();
    if (valid && qvfuzz::read_all(plain) != want) {
        std::fputs("unpacked bytes differ from the runs\n", stderr);
        std::abort();
    }
    // In memory: the same answer and the same bytes.
    std::vector<uint8_t> bytes;
    if (qv::unpack_to_memory(packed.c_str(), bytes) != r || (valid && std::string(bytes.begin(), bytes.end()) != want)) {
        std::fputs("unpacking in memory differs from unpacking to a file\n", stderr);
        std::abort();
    }
    std::remove(plain.c_str());
    return 0;
}
