// art.cpp: the game's art for quorvane-db: where it lies beside the program or the install, and loading it.
#include "companion/art.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>

#include "companion/paths.h"
#include "gfx/video.h"
#include "platform/offscreen.h"
#include "res/assets.h"
#include "res/resource_files.h"

namespace qvdb {

namespace {

// The first of the art's files that dir cannot give, or none.
const char* missing_art(const std::string& dir)
{
    for (const qv::ResourceFile& file : qv::RESOURCE_FILES)
        if (access((dir + "/" + file.name).c_str(), R_OK) != 0) return file.name;
    return nullptr;
}

}  // namespace

// Beside the program in a build's game directory; once installed, in the install's data directory,
// found from the program's own place (the build names the way there) so that an install works
// wherever it was put or unpacked.
std::string art_directory(const std::string& program_path)
{
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string here;
    if (n > 0) {
        exe[n] = '\0';
        here = directory_of(exe);
    } else {
        here = directory_of(absolute(program_path));
    }
#ifdef QV_INSTALLED_ART
    if (missing_art(here)) return here + "/" + QV_INSTALLED_ART;
#endif
    return here;
}

// Unpacked in memory: the game's directory may be read-only, or a game may be unpacking the same
// files there at the same moment.
bool load_art(const std::string& dir)
{
    const qv::AssetLoad load = qv::load_asset_set(dir);
    if (load.failure != qv::AssetFailure::none) {
        std::fprintf(stderr, "quorvane-db: %s/%s: cannot read the game's art\n", dir.c_str(), load.file);
        return false;
    }
    platform::start_offscreen();
    qv::set_mcga_mode();
    return true;
}

}  // namespace qvdb
