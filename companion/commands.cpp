// commands.cpp: the subcommands of quorvane-db over the game's own readers, checks, merge, solver and renderer.
#include "companion/commands.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "companion/board_code.h"
#include "companion/board_files.h"
#include "gfx/video.h"
#include "model/board.h"
#include "model/deal_check.h"
#include "model/solver.h"
#include "platform/offscreen.h"
#include "platform/png_file.h"
#include "res/assets.h"
#include "store/database.h"
#include "store/durable.h"
#include "store/merge.h"
#include "view/board_render.h"

namespace qvdb {

namespace {

void file_error(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "quorvane-db: %s: %s\n", path.c_str(), what.c_str());
}

void file_error(const std::string& path, const Problem& p)
{
    file_error(path, "byte " + std::to_string(p.offset) + ": " + p.what);
}

int usage_error(const std::string& what)
{
    std::fprintf(stderr, "quorvane-db: %s\n", what.c_str());
    print_usage(true);
    return EXIT_USAGE;
}

bool board_number(const std::string& s, int& n)
{
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(s);
    return n >= 1 && n <= qv::DB_MAX_BOARDS;
}

// The first problem with the file itself, not with one record of it.
const Problem* file_problem(const BoardFile& f)
{
    for (const Problem& p : f.problems)
        if (p.record == 0) return &p;
    return nullptr;
}

int board_count(const BoardFile& f) { return static_cast<int>(f.records.size()); }

// Board N of a file: its record, and the board the game would show for it (a save file's live board).
struct Chosen {
    qv::BoardRecord start{}, shown{};
};

int choose_board(const std::string& path, const std::string& number, Chosen& out)
{
    int n = 0;
    if (!board_number(number, n)) return usage_error("\"" + number + "\" is no board number (1 to 32767)");
    BoardFile f;
    std::string error;
    if (!read_board_file(path, f, error)) {
        file_error(path, error);
        return EXIT_FILE;
    }
    if (const Problem* p = file_problem(f)) {
        file_error(path, *p);
        return EXIT_FILE;
    }
    if (n > board_count(f)) {
        file_error(path, std::string("the ") + kind_name(f.kind) + " holds " + std::to_string(board_count(f)) +
                             (board_count(f) == 1 ? " board" : " boards") + ", no board " + std::to_string(n));
        return EXIT_FILE;
    }
    for (const Problem& p : f.problems)
        if (p.record == n || (f.kind != FileKind::database && p.record == 0)) {
            file_error(path, p);
            return EXIT_FILE;
        }
    if (f.kind == FileKind::current_game && !f.complete[0]) {
        file_error(path, f.problems.front());
        return EXIT_FILE;
    }
    out.start = f.records[n - 1];
    out.shown = f.kind == FileKind::save ? f.live : out.start;
    return EXIT_OK;
}

std::string cell_text(const qv::TilePos& p)
{
    return "(" + std::to_string(p.col) + "," + std::to_string(p.row) + "," + std::to_string(p.layer) + ")";
}

const char* verdict(qv::SolveOutcome o)
{
    switch (o) {
    case qv::SolveOutcome::solved: return "solvable";
    case qv::SolveOutcome::no_solution: return "unsolvable";
    case qv::SolveOutcome::undecided: return "undecided";
    case qv::SolveOutcome::not_a_board: return "-";
    }
    return "-";
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

std::string directory_of(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

constexpr const char* ART_FILES[] = {"fnt07x07.dat", "sym20x23.dat", "sym10x10.dat", "sym30x15.dat",
                                     "sym30x10.dat", "sym16x16.dat", "sym50x50.dat"};

// The first of the art's files that dir cannot give, or none.
const char* missing_art(const std::string& dir)
{
    for (const char* name : ART_FILES)
        if (access((dir + "/" + name).c_str(), R_OK) != 0) return name;
    return nullptr;
}

// The game's art: beside the program in a build's game directory; once installed, in the
// install's data directory, found from the program's own place (the build names the way there)
// so that an install works wherever it was put or unpacked.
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

// Loads the art as the game does at start-up, quietly. The loader unpacks each file beside itself,
// so it reads links to the art from a directory of its own: the game's directory may be read-only,
// or another run may be unpacking the same files there at the same moment.
bool load_art(const std::string& dir)
{
    if (const char* name = missing_art(dir)) {
        file_error(dir + "/" + name, "cannot read the game's art");
        return false;
    }
    const char* tmp = getenv("TMPDIR");
    std::string work = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/quorvane-db-XXXXXX";
    if (!mkdtemp(work.data())) {
        file_error(work, "cannot make a directory to unpack the game's art in");
        return false;
    }
    bool linked = true;
    for (const char* name : ART_FILES)
        linked = linked && symlink((dir + "/" + name).c_str(), (work + "/" + name).c_str()) == 0;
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
    for (const char* name : ART_FILES) unlink((work + "/" + name).c_str());
    rmdir(work.c_str());
    if (!entered) file_error(work, "cannot unpack the game's art here");
    return back;
}

// The game's progress lines, one a line; of the record count only the last.
void print_progress(qv::MergeStep step, int k, int total)
{
    switch (step) {
    case qv::MergeStep::started: std::puts("Merging ..."); break;
    case qv::MergeStep::copying: std::puts("Copying database"); break;
    case qv::MergeStep::merging:
        if (k == total) std::printf("Merging record: %d of %d\n", k, total);
        break;
    case qv::MergeStep::updating: std::puts("Updating database"); break;
    }
}

}  // namespace

void print_usage(bool to_error)
{
    std::fputs("Usage: quorvane-db COMMAND ...\n"
               "\n"
               "  list [--solve] FILE    the boards of FILE: number, digest, complete deal or not\n"
               "                         (--solve: and whether it can be cleared)\n"
               "  check FILE...          what is wrong with each file, and where; status 0 when all are sound\n"
               "  show FILE N -o PNG     board N as the play screen shows it (a save file: its live board)\n"
               "  code FILE N            board N as a code to paste into a chat\n"
               "  add DATABASE CODE...   adds the boards of the codes to DATABASE, creating it\n"
               "  merge OWN OTHER        merges OTHER into OWN (a quorvane.db), keeping quorvane.db- beside it\n"
               "  solve FILE N           pairs that clear board N (a save file: its live board), one a line\n"
               "  --help                 this text\n"
               "\n"
               "FILE is a board database, a save file or a current-game file; boards count from 1.\n"
               "Status 0 on success, 1 for a file that cannot be read, written or is damaged, 2 for a\n"
               "wrong command line.\n",
               to_error ? stderr : stdout);
}

int list_command(const Args& args)
{
    bool solve = false;
    std::string path;
    for (const std::string& a : args) {
        if (a == "--solve" && !solve)
            solve = true;
        else if (path.empty() && a != "--solve")
            path = a;
        else
            return usage_error("list takes one file");
    }
    if (path.empty()) return usage_error("list takes one file");
    BoardFile f;
    std::string error;
    if (!read_board_file(path, f, error)) {
        file_error(path, error);
        return EXIT_FILE;
    }
    std::printf("%d\n", f.kind == FileKind::database ? f.count : board_count(f));
    for (int k = 0; k < board_count(f); ++k) {
        std::printf("%d %s %s", k + 1, digest(f.records[k]).c_str(), f.complete[k] ? "complete" : "incomplete");
        if (solve) {
            qv::Board b;
            qv::record_to_board(f.kind == FileKind::save ? f.live : f.records[k], b);
            std::printf(" %s", f.complete[k] ? verdict(qv::solve_board(b).outcome) : "-");
        }
        std::printf("\n");
    }
    if (const Problem* p = file_problem(f)) {
        std::fflush(stdout);
        file_error(path, *p);
        return EXIT_FILE;
    }
    return EXIT_OK;
}

int check_command(const Args& args)
{
    if (args.empty()) return usage_error("check takes one file or more");
    int status = EXIT_OK;
    for (const std::string& path : args) {
        BoardFile f;
        std::string error;
        if (!read_board_file(path, f, error)) {
            std::printf("%s: %s\n", path.c_str(), error.c_str());
            status = EXIT_FILE;
            continue;
        }
        if (f.problems.empty()) {
            std::printf("%s: sound %s", path.c_str(), kind_name(f.kind));
            if (f.kind == FileKind::database)
                std::printf(" of %d %s", f.count, f.count == 1 ? "board" : "boards");
            std::printf("\n");
            continue;
        }
        status = EXIT_FILE;
        for (const Problem& p : f.problems)
            std::printf("%s: %s: byte %ld: %s\n", path.c_str(), kind_name(f.kind), p.offset, p.what.c_str());
    }
    return status;
}

int show_command(const Args& args, const std::string& program_path)
{
    std::string out;
    Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size() && out.empty())
            out = args[++i];
        else
            rest.push_back(args[i]);
    }
    if (rest.size() != 2 || out.empty()) return usage_error("show takes a file, a board number and -o PNG");
    Chosen c;
    if (int status = choose_board(rest[0], rest[1], c); status != EXIT_OK) return status;
    const std::string png = absolute(out);
    if (!load_art(art_directory(program_path))) return EXIT_FILE;

    qv::record_to_board(c.shown, qv::board);
    int tiles = 0;
    for (auto cell : qv::board.cells) tiles += cell != qv::NO_TILE;
    qv::tiles_left = static_cast<int16_t>(tiles);
    qv::selected_code = qv::NO_TILE;
    qv::redraw_play_screen();
    if (!platform::write_indexed_png(png.c_str(), qv::frame_buffer, 320, 200)) {
        file_error(out, "cannot write the picture");
        return EXIT_FILE;
    }
    return EXIT_OK;
}

int code_command(const Args& args)
{
    if (args.size() != 2) return usage_error("code takes a file and a board number");
    Chosen c;
    if (int status = choose_board(args[0], args[1], c); status != EXIT_OK) return status;
    qv::Board b;
    qv::record_to_board(c.start, b);
    std::printf("%s\n", board_code(b).c_str());
    return EXIT_OK;
}

int add_command(const Args& args)
{
    if (args.size() < 2) return usage_error("add takes a database and one code or more");
    const std::string& path = args[0];
    std::vector<qv::BoardRecord> codes;
    for (size_t i = 1; i < args.size(); ++i) {
        qv::Board b;
        if (!board_from_code(args[i], b))
            return usage_error("code " + std::to_string(i) + " is no board code (mistyped?); nothing was added");
        qv::BoardRecord r;
        qv::board_to_record(b, r);
        codes.push_back(r);
    }

    BoardFile f;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        std::string error;
        if (!read_board_file(path, f, error)) {
            file_error(path, error);
            return EXIT_FILE;
        }
        if (f.kind != FileKind::database) {
            file_error(path, std::string("is a ") + kind_name(f.kind) + ", not a database");
            return EXIT_FILE;
        }
        if (!f.problems.empty()) {
            file_error(path, f.problems.front());
            return EXIT_FILE;
        }
    } else if (errno != ENOENT) {
        file_error(path, std::string("cannot open: ") + std::strerror(errno));
        return EXIT_FILE;
    }

    std::vector<qv::BoardRecord> all = f.records;
    int added = 0;
    for (const qv::BoardRecord& r : codes) {
        bool stored = false;
        for (const qv::BoardRecord& s : all) stored = stored || s == r;
        if (stored) continue;
        all.push_back(r);
        ++added;
    }
    if (all.size() > static_cast<size_t>(qv::DB_MAX_BOARDS)) {
        file_error(path, "Database full: it holds at most 32767 boards; nothing was added");
        return EXIT_FILE;
    }
    if (added > 0) {
        std::vector<uint8_t> bytes(2 + all.size() * qv::BOARD_RECORD_SIZE);
        const auto count = static_cast<uint16_t>(all.size());
        bytes[0] = static_cast<uint8_t>(count & 0xFF);
        bytes[1] = static_cast<uint8_t>(count >> 8);
        for (size_t k = 0; k < all.size(); ++k)
            std::copy(all[k].begin(), all[k].end(), bytes.begin() + 2 + static_cast<long>(k * qv::BOARD_RECORD_SIZE));
        if (qv::replace_file(path.c_str(), bytes.data(), bytes.size()) != 0) {
            file_error(path, "cannot write the database; it is as it was");
            return EXIT_FILE;
        }
    }
    std::printf("added %d, already stored %d: %zu %s\n", added, static_cast<int>(codes.size()) - added, all.size(),
                all.size() == 1 ? "board" : "boards");
    return EXIT_OK;
}

int merge_command(const Args& args)
{
    if (args.size() != 2) return usage_error("merge takes the own database and the other file");
    std::string own = args[0];
    struct stat st {};
    std::string dir;
    if (stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        dir = own;
    } else {
        size_t slash = own.find_last_of('/');
        std::string name = slash == std::string::npos ? own : own.substr(slash + 1);
        if (name != qv::DATABASE_FILE)
            return usage_error("the own database is a game's quorvane.db (or the directory that holds it)");
        dir = directory_of(own);
    }
    const std::string other = absolute(args[1]);
    if (chdir(dir.c_str()) != 0) {
        file_error(dir, std::string("cannot enter: ") + std::strerror(errno));
        return EXIT_FILE;
    }
    const qv::MergeOutcome outcome = qv::merge_database_file(other.c_str(), print_progress);
    if (outcome == qv::MergeOutcome::merged) return EXIT_OK;
    if (outcome == qv::MergeOutcome::cannot_open_other)
        std::printf("Cannot open: \"%s\"\n", args[1].c_str());
    else if (const char* m = qv::merge_message(outcome))
        std::printf("%s\n", m);
    return EXIT_FILE;
}

int solve_command(const Args& args)
{
    if (args.size() != 2) return usage_error("solve takes a file and a board number");
    Chosen c;
    if (int status = choose_board(args[0], args[1], c); status != EXIT_OK) return status;
    qv::Board b;
    qv::record_to_board(c.shown, b);
    qv::SolveResult r = qv::solve_board(b);
    switch (r.outcome) {
    case qv::SolveOutcome::solved:
        for (const qv::SolvedPair& p : r.pairs)
            std::printf("%s %d  %s %d\n", cell_text(p.first).c_str(), b.at(p.first), cell_text(p.second).c_str(),
                        b.at(p.second));
        break;
    case qv::SolveOutcome::no_solution: std::puts("no solution: no order of play clears this board"); break;
    case qv::SolveOutcome::undecided:
        std::printf("undecided: the search stopped after %llu positions without an answer\n",
                    static_cast<unsigned long long>(r.positions));
        break;
    case qv::SolveOutcome::not_a_board: file_error(args[0], "the board holds tiles no deal holds"); return EXIT_FILE;
    }
    return EXIT_OK;
}

}  // namespace qvdb
