// packed_set.h: a packed resource file read as a sprite set, for the tools that draw icons from the game's art.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "res/sprites.h"

namespace qvtool {

// The packed file expanded in memory, so paths of any length and any dots work, then read with the
// game's own reader through a private temporary file.
inline qv::SpriteSet read_packed_set(const char* name)
{
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> in, raw;
    for (int c; (c = std::getc(f)) != EOF;) in.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    if (in.size() < 3 || in[0] != 'Q' || in[1] != 'V' || in[2] != 'X') return nullptr;
    for (size_t i = 3; i < in.size(); i += 2) raw.insert(raw.end(), in[i], i + 1 < in.size() ? in[i + 1] : 255);
    const char* dir = std::getenv("TMPDIR");
    std::string temp = std::string(dir && *dir ? dir : "/tmp") + "/qvtool-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) return nullptr;
    std::FILE* out = fdopen(fd, "wb");
    bool ok = out && std::fwrite(raw.data(), 1, raw.size(), out) == raw.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    qv::SpriteSet set = ok ? qv::read_sprite_file(temp.c_str()) : nullptr;
    std::remove(temp.c_str());
    return set;
}

}  // namespace qvtool
