// game_run.h: runs the real program under faults (another user, a file-size limit, a preloaded
// write layer) and compares the game directory before and after.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace qvrel {

namespace fs = std::filesystem;
using qvtest::read_file;
using qvtest::write_file;

struct Faults {
    bool as_nobody = false;        // drop to the unprivileged user first (the game dir is opened to it)
    long file_size_limit = -1;     // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored, so writes fail short
    std::vector<std::string> env;  // NAME=VALUE added to the game's environment
    long kill_after_us = -1;       // SIGKILL this long after the start, wherever the program is
};

struct Run {
    int status = -1;   // exit status; -1 when ended by a signal
    int signal = 0;
    std::string out, err;
    bool bell() const { return out.find('\a') != std::string::npos; }
};

// The user id that root drops to, or -1 when there is none to drop to.
inline bool nobody_ids(uid_t& uid, gid_t& gid)
{
    const passwd* pw = getpwnam("nobody");
    if (!pw) return false;
    uid = pw->pw_uid, gid = pw->pw_gid;
    return true;
}

// True when a permission test can take the read right away from the game: a player who is not
// root, or root able to become nobody (root itself reads everything).
inline bool can_deny_reading(std::string& why)
{
    if (geteuid() != 0) return true;
    uid_t uid;
    gid_t gid;
    if (!nobody_ids(uid, gid)) {
        why = "running as root and no user 'nobody' to drop to";
        return false;
    }
    // The working directory must be reachable for that user (the program is copied into it).
    chmod(".", 0777);
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(1);
        _exit(access(".", X_OK) == 0 ? 0 : 1);
    }
    int ws = 0;
    waitpid(child, &ws, 0);
    if (!WIFEXITED(ws) || WEXITSTATUS(ws) != 0) {
        why = "running as root, and user 'nobody' cannot reach " + fs::current_path().string();
        return false;
    }
    return true;
}

// Runs a program in the working directory under the faults; its output is collected.
inline Run run_program(std::string program, const std::vector<std::string>& args, const Faults& faults = {})
{
    std::string copy;
    if (faults.as_nobody) {
        // The unprivileged program must create its files here, and runs from here: the checkout
        // it was built in may lie where that user cannot go.
        chmod(".", 0777);
        copy = (fs::current_path() / ("run." + fs::path(program).filename().string())).string();
        fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
        chmod(copy.c_str(), 0755);
        program = copy;
    }
    pid_t child = fork();
    if (child == 0) {
        if (!freopen("run.out", "w", stdout) || !freopen("run.err", "w", stderr) || !freopen("/dev/null", "r", stdin))
            _exit(123);
        for (const auto& e : faults.env) putenv(const_cast<char*>(e.c_str()));
        if (faults.file_size_limit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{static_cast<rlim_t>(faults.file_size_limit), static_cast<rlim_t>(faults.file_size_limit)};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(120);
        }
        if (faults.as_nobody && geteuid() == 0) {
            uid_t uid;
            gid_t gid;
            if (!nobody_ids(uid, gid) || setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(121);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(122);
    }
    if (faults.kill_after_us >= 0) {
        usleep(static_cast<useconds_t>(faults.kill_after_us));
        kill(child, SIGKILL);
    }
    int ws = 0;
    while (waitpid(child, &ws, 0) < 0 && errno == EINTR) {
    }
    Run r;
    if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
    r.out = read_file("run.out");
    r.err = read_file("run.err");
    fs::remove("run.out"), fs::remove("run.err");
    if (!copy.empty()) fs::remove(copy);
    return r;
}

// Runs the game in the working directory with the script's text as QUORVANE_SCRIPT.
inline Run run_game(const std::string& script, Faults faults = {}, const std::string& args = "")
{
    write_file("run.script", script);
    chmod("run.script", 0644);
    faults.env.push_back("QUORVANE_SCRIPT=run.script");
    Run r = run_program((qvtest::game_dir() / "quorvane").string(), args.empty() ? std::vector<std::string>{}
                                                                                 : std::vector<std::string>{args},
                        faults);
    fs::remove("run.script");
    return r;
}

// The directory as a map from name to contents ("<dir>" for a directory, its entries listed).
using Snapshot = std::map<std::string, std::string>;

inline Snapshot snapshot(const fs::path& dir = fs::current_path())
{
    Snapshot s;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        std::string name = fs::relative(e.path(), dir).string();
        s[name] = e.is_directory() ? std::string("<dir>") : read_file(e.path());
    }
    return s;
}

// The names whose contents differ between two snapshots, leaving out the ones given.
inline std::vector<std::string> changed(const Snapshot& before, const Snapshot& after,
                                        const std::vector<std::string>& except = {})
{
    std::vector<std::string> names;
    auto skip = [&](const std::string& n) {
        for (const auto& e : except)
            if (n == e) return true;
        return false;
    };
    for (const auto& [n, bytes] : before)
        if (!skip(n) && (!after.count(n) || after.at(n) != bytes)) names.push_back(n);
    for (const auto& [n, bytes] : after)
        if (!skip(n) && !before.count(n)) names.push_back(n + " (new)");
    return names;
}

// The number of the first step `what` in the write layer's log (QV_SHIM_LOG), or 0 when none was made.
inline long step_in_log(const std::string& log, const std::string& what)
{
    std::istringstream in(read_file(log));
    long n = 0;
    for (std::string line; std::getline(in, line);)
        if (++n, line == what) return n;
    return 0;
}

}  // namespace qvrel
