// art.cpp: the game's art for quorvane-db: where it lies beside the program or the install, and loading it.
#include "companion/art.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "companion/paths.h"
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

// The loader unpacks each file beside itself, so it reads links to the art from a directory of its
// own: the game's directory may be read-only, or another run may be unpacking the same files there
// at the same moment.
bool load_art(const std::string& dir)
{
    if (const char* name = missing_art(dir)) {
        std::fprintf(stderr, "quorvane-db: %s/%s: cannot read the game's art\n", dir.c_str(), name);
        return false;
    }
    const char* tmp = getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/quorvane-db-XXXXXX";
    if (!mkdtemp(work.data())) {
        std::fprintf(stderr, "quorvane-db: %s: cannot make a directory to unpack the game's art in\n", work.c_str());
        return false;
    }
    bool linked = true;
    for (const qv::ResourceFile& file : qv::RESOURCE_FILES)
        linked = linked && symlink((dir + "/" + file.name).c_str(), (work + "/" + file.name).c_str()) == 0;
    char cwd[PATH_MAX];
    const bool entered = linked && getcwd(cwd, sizeof cwd) && chdir(work.c_str()) == 0;
    if (entered) {
        std::fflush(stderr);
        const int saved = dup(2), quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);   // the game's "Loading ..." line is for its own start-up
        platform::start_offscreen();
        qv::load_assets();
        std::fflush(stderr);
        if (saved >= 0) dup2(saved, 2);
        if (quiet >= 0) close(quiet);
        if (saved >= 0) close(saved);
    }
    const bool back = entered && chdir(cwd) == 0;
    for (const qv::ResourceFile& file : qv::RESOURCE_FILES) unlink((work + "/" + file.name).c_str());
    rmdir(work.c_str());
    if (!entered) std::fprintf(stderr, "quorvane-db: %s: cannot unpack the game's art here\n", work.c_str());
    return back;
}

}  // namespace qvdb
