// test_support.h: temporary working directories, file helpers, and runs of the real program.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qvtest {

namespace fs = std::filesystem;

// Makes a fresh directory the working directory for the test's life; game files land there.
struct TempDir {
    fs::path path;
    fs::path previous;
    TempDir()
    {
        previous = fs::current_path();
        std::string templ = (fs::temp_directory_path() / "qvtest-XXXXXX").string();
        path = mkdtemp(templ.data());
        fs::current_path(path);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::current_path(previous, ec);
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

inline std::string read_file(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& bytes)
{
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

inline fs::path game_dir() { return QV_GAME_DIR; }

// A path as one word of a shell command: a checkout may lie under a folder with blanks in its name.
inline std::string quoted(const fs::path& p)
{
    std::string word(1, '\'');
    word += p.string();
    word += '\'';
    return word;
}

// Copies the built resource files into the working directory.
inline void copy_resources()
{
    for (const auto& e : fs::directory_iterator(game_dir()))
        if (e.path().extension() == ".dat")
            fs::copy_file(e.path(), fs::current_path() / e.path().filename(), fs::copy_options::overwrite_existing);
}

struct RunResult {
    int status = -1;   // exit status, or -1 when the program did not exit normally
    std::string out, err;
};

// Runs the real program in the working directory with QUORVANE_SCRIPT set to a script of the given text.
inline RunResult run_game(const std::string& script, const std::string& args = "", const std::string& env = "")
{
    write_file("run.script", script);
    std::string cmd = env + " QUORVANE_SCRIPT=run.script " + quoted(game_dir() / "quorvane") + " " + args +
                      " >run.out 2>run.err </dev/null";
    int ws = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    r.out = read_file("run.out");
    r.err = read_file("run.err");
    return r;
}

}  // namespace qvtest
