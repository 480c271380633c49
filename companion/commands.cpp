// commands.cpp: the subcommands of quorvane-db over the game's own readers, checks, merge, solver and renderer.
#include "companion/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "companion/art.h"
#include "model/board_code.h"
#include "companion/board_files.h"
#include "companion/paths.h"
#include "companion/stats.h"
#include "gfx/screen.h"
#include "gfx/video.h"
#include "model/board.h"
#include "model/deal_check.h"
#include "model/solver.h"
#include "platform/platform.h"
#include "platform/png_file.h"
#include "platform/stretch.h"
#include "store/database.h"
#include "store/database_file.h"
#include "store/merge.h"
#include "view/board_render.h"

namespace qvdb {

namespace {

// Carries out the subcommands of the command line. A command's function splits its arguments with
// read_options, then gets one board through choose_board, or a whole file through read_board_file
// or read_database, and prints its answer on standard output. Complaints mostly go to standard
// error through file_error and usage_error; check prints its findings as its output. The functions
// return EXIT_OK, EXIT_FILE or EXIT_USAGE, and the calls of the form if (int status = ...) rely on
// EXIT_OK being zero. The COMMANDS table ties names to functions, for find_command and
// print_usage.
void file_error(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "quorvane-db: %s: %s\n", path.c_str(), what.c_str());
}

// The offset counts from 0 and leads the message, as in "byte 0: the count -4 is negative".
void file_error(const std::string& path, const Problem& p)
{
    file_error(path, "byte " + std::to_string(p.offset) + ": " + p.what);
}

// What is wrong, then the command's own usage line.
int usage_error(const Call& call, const std::string& what)
{
    std::fprintf(stderr, "quorvane-db: %s\nUsage: quorvane-db %s %s\n", what.c_str(), call.command.name,
                 call.command.usage);
    return EXIT_USAGE;
}

// The command line split into the options a command takes and the rest. An option starts with '-'
// and a letter or a second '-' ("-3" is a number, if a wrong one).
struct Options {
    Args operands;
    bool solve = false;
    // Empty means not given, which is why read_options refuses an empty value.
    std::string out, scale;
};

// Walks the arguments once, checking each option against takes, the names this command allows.
// Returns zero, or EXIT_USAGE once the complaint has been printed; o may then be half filled.
int read_options(const Call& call, std::initializer_list<const char*> takes, Options& o)
{
    bool options_ended = false;
    for (size_t i = 0; i < call.args.size(); ++i) {
        const std::string& a = call.args[i];
        if (!options_ended && a == "--") {   // what follows is operands, whatever it starts with
            options_ended = true;
            continue;
        }
        // A lone "-" and "-3" count as operands, so a bad board number is answered as such by
        // choose_board and not as an unknown option.
        if (options_ended || a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) {
            o.operands.push_back(a);
            continue;
        }
        bool known = false;
        // Whole arguments are compared, so "--scale=2" is unknown: the value has to be an argument
        // of its own.
        for (const char* name : takes) known = known || a == name;
        if (!known) return usage_error(call, std::string(call.command.name) + ": unknown option " + a);
        if (a == "--solve") {
            if (o.solve) return usage_error(call, std::string(call.command.name) + ": " + a + " given twice");
            o.solve = true;
            continue;
        }
        // Whatever gets here and is not -o is taken for --scale, so another option with a value
        // needs its own case.
        std::string& value = a == "-o" ? o.out : o.scale;   // --scale
        if (!value.empty()) return usage_error(call, std::string(call.command.name) + ": " + a + " given twice");
        // The value may itself start with '-', which lets "-o -" through.
        if (i + 1 == call.args.size() || call.args[i + 1].empty())
            return usage_error(call, std::string(call.command.name) + ": " + a + " needs a value");
        value = call.args[++i];
    }
    return EXIT_OK;
}

// "1".."limit", nothing else.
bool number_in(const std::string& s, int limit, int& n)
{
    // Five characters at most keep std::stoi from overflowing: 99999 fits an int and then fails
    // the limit. Leading zeros pass within that length, so "007" is 7.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(s);
    return n >= 1 && n <= limit;
}

// The first problem with the file itself, not with one record of it.
const Problem* file_problem(const BoardFile& f)
{
    // Null when only single records are bad: the other boards of such a database can still be
    // used.
    for (const Problem& p : f.problems)
        if (p.record == 0) return &p;
    return nullptr;
}

int board_count(const BoardFile& f) { return static_cast<int>(f.records.size()); }

std::string holds(const BoardFile& f)
{
    return std::string("the ") + kind_name(f.kind) + " holds " + counted(board_count(f), "board");
}

// Board N of a file: its record, and the board the game would show for it (a save file's live board).
struct Chosen {
    // start is the board as dealt, used by code; shown is the one in play, used by show, solve and
    // hint. They differ only for a save file.
    qv::BoardRecord start{}, shown{};
    FileKind kind = FileKind::database;
    std::array<qv::UndoRecord, qv::UNDO_CAPACITY> undo{};   // a save file's undo list
    int16_t undo_count = 0;
};

// The board named by FILE [N]; N may be left out where the file holds one board.
int choose_board(const Call& call, const Args& operands, Chosen& out)
{
    // Refuses in steps: bad arguments, an unreadable file, damage to the file itself, a number
    // beyond its boards, no boards, a missing number, and last a fault in the chosen record. So
    // with record 3 bad, board 2 still works. out is filled only on EXIT_OK.
    if (operands.empty() || operands.size() > 2)
        return usage_error(call, std::string(call.command.name) + " takes a file and, for more boards than one, a number");
    const std::string& path = operands[0];
    int n = 1;
    if (operands.size() == 2 && !number_in(operands[1], qv::DB_MAX_BOARDS, n))
        return usage_error(call, "\"" + operands[1] + "\" is no board number (1 to 32767)");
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
    if (operands.size() == 2 && n > board_count(f))   // the file is sound; the number asked for is wrong
        return usage_error(call, path + ": board " + std::to_string(n) + " of " + std::to_string(board_count(f)));
    // Reached only without a number: asking for board 1 of an empty database was a usage error
    // just above.
    if (board_count(f) == 0) {
        file_error(path, holds(f));
        return EXIT_FILE;
    }
    if (operands.size() == 1 && board_count(f) > 1)
        return usage_error(call, path + ": " + holds(f) + ": say which, 1 to " + std::to_string(board_count(f)));
    for (const Problem& p : f.problems)
        if (p.record == n) {
            file_error(path, p);
            return EXIT_FILE;
        }
    // The checks above leave 1 <= n <= the record count, so the index is valid.
    out.start = f.records[n - 1];
    out.shown = f.kind == FileKind::save ? f.live : out.start;
    out.kind = f.kind;
    out.undo = f.undo;
    out.undo_count = f.undo_count;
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

// "board 2", "boards 2 and 3", "boards 2 to 5": records from..to, counted from 1.
std::string board_range(int from, int to)
{
    if (from == to) return "board " + std::to_string(from);
    return "boards " + std::to_string(from) + (to == from + 1 ? " and " : " to ") + std::to_string(to);
}

// What the next win or merge does with the records beyond a database's count and a record cut off at
// its end: keeps and counts the one, drops the other, and changes nothing if a record beyond is no deal.
void print_beyond_the_count(const std::string& path, const BoardFile& f)
{
    if (f.count < 0) return;   // no count to be beyond
    // Negative when counted records are missing, and then nothing is printed. A count of 2 with
    // four whole records gives "boards 3 and 4 lie beyond the count of 2".
    const int beyond = board_count(f) - f.count;
    if (beyond > 0) {
        // Number of the first bad record, from 1, so that 0 can mean none and keep the loop going.
        int bad = 0;
        for (int k = f.count; k < board_count(f) && !bad; ++k)
            if (!f.complete[k]) bad = k + 1;
        const std::string them = beyond == 1 ? "it" : "them";
        std::printf("%s: database: byte %d: %s %s beyond the count of %d; the next win or merge %s\n", path.c_str(),
                    qv::db_record_offset(f.count), board_range(f.count + 1, board_count(f)).c_str(),
                    beyond == 1 ? "lies" : "lie", f.count,
                    bad ? ("leaves the file as it is, as record " + std::to_string(bad) + " is no dealt board").c_str()
                        : ("keeps " + them + " and counts " + them).c_str());
    }
    if (f.tail > 0)
        std::printf("%s: database: byte %d: %s of a record cut off at the end; the next win or merge drops %s\n",
                    path.c_str(), qv::db_record_offset(static_cast<int16_t>(board_count(f))),
                    counted(f.tail, "byte").c_str(), f.tail == 1 ? "it" : "them");
}

constexpr int MAX_SCALE = 10;

// ---- The commands ----------------------------------------------------------------

int list_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {"--solve"}, o)) return status;
    if (o.operands.size() != 1) return usage_error(call, "list takes one file");
    const std::string& path = o.operands[0];
    BoardFile f;
    std::string error;
    if (!read_board_file(path, f, error)) {
        file_error(path, error);
        return EXIT_FILE;
    }
    const bool database = f.kind == FileKind::database;
    // A database prints the count it stores, which need not match the number of lines that follow.
    // A damaged save or current-game file from which no record was read prints no number.
    if (database || board_count(f) > 0) std::printf("%d\n", database ? f.count : board_count(f));
    for (int k = 0; k < board_count(f); ++k) {
        std::printf("%d %s %s", k + 1, digest(f.records[k]).c_str(), f.complete[k] ? "complete" : "incomplete");
        if (o.solve) {
            qv::Board b;
            // For a save the digest and completeness belong to the starting board, but the solver
            // is given the live one. A board whose deal is incomplete gets a dash and no search.
            qv::record_to_board(f.kind == FileKind::save ? f.live : f.records[k], b);
            std::printf(" %s", f.complete[k] ? verdict(qv::solve_board(b).outcome) : "-");
        }
        std::printf("%s\n", database && k >= f.count ? " beyond the count" : "");
    }
    // Damage is told after the boards that could be read. A bad record alone shows as "incomplete"
    // and leaves the status at EXIT_OK.
    if (const Problem* p = file_problem(f)) {
        // Flushed so that the listing comes before the message when both streams go to one place.
        std::fflush(stdout);
        file_error(path, *p);
        return EXIT_FILE;
    }
    return EXIT_OK;
}

int check_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    if (o.operands.empty()) return usage_error(call, "check takes one file or more");
    int status = EXIT_OK;
    for (const std::string& path : o.operands) {
        BoardFile f;
        std::string error;
        // A file that fails does not end the run; the status keeps the failure while the rest are
        // checked.
        if (!read_board_file(path, f, error)) {
            std::printf("%s: %s\n", path.c_str(), error.c_str());
            status = EXIT_FILE;
            continue;
        }
        if (f.problems.empty()) {
            std::printf("%s: sound %s", path.c_str(), kind_name(f.kind));
            if (f.kind == FileKind::database) std::printf(" of %s", counted(f.count, "board").c_str());
            std::printf("\n");
        } else {
            status = EXIT_FILE;
            for (const Problem& p : f.problems)
                std::printf("%s: %s: byte %ld: %s\n", path.c_str(), kind_name(f.kind), p.offset, p.what.c_str());
        }
        // Only a note: sound records beyond the count and a cut-off tail leave the file sound and
        // the status as it is.
        if (f.kind == FileKind::database) print_beyond_the_count(path, f);
    }
    return status;
}

int show_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {"-o", "--scale"}, o)) return status;
    if (o.out.empty()) return usage_error(call, "show takes -o PNG");
    // 0 stands for no --scale, which number_in never accepts as a value.
    int scale = 0;
    if (!o.scale.empty() && !number_in(o.scale, MAX_SCALE, scale))
        return usage_error(call, "show: --scale takes a whole number from 1 to " + std::to_string(MAX_SCALE));
    Chosen c;
    if (int status = choose_board(call, o.operands, c)) return status;
    const bool to_stdout = o.out == "-";
    const std::string png = to_stdout ? o.out : absolute(o.out);
    // Opens the offscreen picture that the drawing below goes to, so it has to come first.
    if (!load_art(art_directory(call.program))) return EXIT_FILE;

    qv::Board shown;
    qv::record_to_board(c.shown, shown);
    int tiles = 0;
    for (auto cell : shown.cells) tiles += cell != qv::NO_TILE;
    qv::draw_play_screen(shown, tiles);
    std::vector<uint8_t> picture(qv::frame_buffer, qv::frame_buffer + platform::FRAME_BYTES);
    int w = qv::SCREEN_WIDTH, h = qv::SCREEN_HEIGHT;
    // Scale 1 is not the same as no scale: without it the raw 320 by 200 frame is written, with it
    // the window's 320 by 240, so w and h must change along with the pixels.
    if (scale > 0) {
        picture = platform::stretched_picture(qv::frame_buffer, scale);
        w = platform::PICTURE_WIDTH * scale, h = platform::PICTURE_HEIGHT * scale;
    }
    const bool written = to_stdout ? platform::write_indexed_png(stdout, picture.data(), w, h)
                                   : platform::write_indexed_png(png.c_str(), picture.data(), w, h);
    if (!written) {
        if (!to_stdout || !std::ferror(stdout)) file_error(o.out, "cannot write the picture");
        return EXIT_FILE;   // standard output's own failure is told once, as the program ends
    }
    return EXIT_OK;
}

int code_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    Chosen c;
    if (int status = choose_board(call, o.operands, c)) return status;
    qv::Board b;
    // The starting board, not the live one: a save in play may have lost pairs, and add accepts
    // only complete deals.
    qv::record_to_board(c.start, b);
    std::printf("%s\n", qv::board_code(b).c_str());
    return EXIT_OK;
}

// Reads a database that add or merge may write to; anything else is said with its file.
bool read_database(const std::string& path, BoardFile& f)
{
    std::string error;
    if (!read_board_file(path, f, error)) {
        file_error(path, error);
        return false;
    }
    if (f.kind != FileKind::database) {
        file_error(path, std::string("is a ") + kind_name(f.kind) + ", not a database");
        return false;
    }
    // Stricter than choose_board: a single bad record refuses the whole database, since add and
    // merge keep its records. Complete records beyond the count pass.
    if (!f.problems.empty()) {
        file_error(path, f.problems.front());
        return false;
    }
    return true;
}

int add_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    if (o.operands.size() < 2) return usage_error(call, "add takes a database and one code or more");
    const std::string& path = o.operands[0];
    // The codes are all decoded before the file is touched, so one bad code means nothing is
    // added.
    std::vector<qv::BoardRecord> codes;
    for (size_t i = 1; i < o.operands.size(); ++i) {
        qv::Board b;
        std::string why;
        qv::BoardRecord r;
        if (qv::board_from_code(qv::code_in_link(o.operands[i]), b, &why)) qv::board_to_record(b, r);
        if (why.empty() && !qv::is_complete_deal(r)) why = "it holds no board a deal can make";
        if (!why.empty()) {
            std::fprintf(stderr, "quorvane-db: code %zu is refused: %s; nothing was added\n", i, why.c_str());
            return EXIT_USAGE;
        }
        codes.push_back(r);
    }

    // Stays empty, with count 0, for a missing file or one of zero bytes.
    BoardFile f;
    struct stat st {};
    const bool exists = stat(path.c_str(), &st) == 0;
    // ENOENT alone means a database to be created; another failure could hide an existing one.
    if (!exists && errno != ENOENT) {
        file_error(path, std::string("cannot open: ") + std::strerror(errno));
        return EXIT_FILE;
    }
    // An empty file is an empty database, as the game takes it.
    if (exists && !(S_ISREG(st.st_mode) && st.st_size == 0)) {
        if (!read_database(path, f)) return EXIT_FILE;
    }

    // As a win does: every whole record kept and counted, what is left of one cut off dropped.
    std::vector<qv::BoardRecord> all = f.records;
    int added = 0;
    // Compared with all, which grows as it goes, so a code given twice is added once and counted
    // once as already stored.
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
    // A rewrite is also due when nothing was added but the count is behind the records or a tail
    // is left. With a missing file the first code is sure to be new, so the file does get created.
    const bool changes = added > 0 || f.count != board_count(f) || f.tail > 0;
    if (changes && !qv::ok(qv::write_database_file(path.c_str(), all))) {
        file_error(path, "cannot write the database; it is as it was");
        return EXIT_FILE;
    }
    std::printf("added %d, already stored %d: %s\n", added, static_cast<int>(codes.size()) - added,
                counted(static_cast<long>(all.size()), "board").c_str());
    return EXIT_OK;
}

// The game's progress lines, one a line; of the record count only the last.
void print_progress(qv::MergeStep step, int k, int total)
{
    // merging comes with running numbers, and its text is a format for them; waiting for k ==
    // total gives one line, not one per record.
    if (step != qv::MergeStep::merging) {
        std::puts(qv::message(step));
    } else if (k == total) {
        std::printf(qv::message(step), k, total);
        std::putchar('\n');
    }
}

int merge_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    if (o.operands.size() != 2) return usage_error(call, "merge takes the own database and the other file");
    // A directory stands for the game's database in it; any other name is the database itself, its
    // backup that name with "-" after it (the game's own is then quorvane.db-).
    std::string own = o.operands[0];
    struct stat st {};
    if (stat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) own += std::string("/") + qv::DATABASE_FILE;
    // Taken after own has its final form, so the backup lies beside the file itself, not beside
    // the directory.
    const std::string backup = own + "-", &other = o.operands[1];

    // Both files read first, so that what is wrong is said with the file it is wrong in.
    for (const std::string& path : {own, other}) {
        BoardFile f;
        if (!read_database(path, f)) return EXIT_FILE;
    }
    qv::MergeTally tally;
    // Cleared first, so that a failure without a system error does not print a stale reason.
    errno = 0;
    const qv::MergeResult outcome =
        qv::merge_database_file(other.c_str(), print_progress, &tally, own.c_str(), backup.c_str());
    if (outcome == qv::MergeResult::merged) {
        std::printf("added %d, already stored %d: %s\n", tally.added, tally.already_stored,
                    counted(tally.total, "board").c_str());
        return EXIT_OK;
    }
    // Built before file_error runs, as printing may change errno.
    const std::string reason = errno ? std::string(": ") + std::strerror(errno) : "";
    // The outcome picks the file to blame: the other one, the backup, or by default the own
    // database.
    switch (outcome) {
    case qv::MergeResult::cannot_open_other: file_error(other, "cannot open" + reason); break;
    case qv::MergeResult::cannot_open_own: file_error(own, "cannot open" + reason); break;
    case qv::MergeResult::cannot_create_backup: file_error(backup, std::string(qv::message(outcome)) + reason); break;
    default: file_error(own, std::string(qv::message(outcome)) + reason + "; it is as it was"); break;
    }
    return EXIT_FILE;
}

// A move as solve and hint print it: both tiles as (col,row,layer) with their kinds.
void print_pair(const qv::Board& b, const qv::SolvedPair& p)
{
    // b must be the board before the pairs are taken, as the kinds are read from its cells:
    // "(2,3,0) 7  (5,1,0) 7".
    std::printf("%s %d  %s %d\n", cell_text(p.first).c_str(), b.at(p.first), cell_text(p.second).c_str(), b.at(p.second));
}

void print_undecided(uint64_t positions)
{
    std::printf("undecided: the search stopped after %llu positions without an answer\n",
                static_cast<unsigned long long>(positions));
}

int solve_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    Chosen c;
    if (int status = choose_board(call, o.operands, c)) return status;
    qv::Board b;
    qv::record_to_board(c.shown, b);
    qv::SolveResult r = qv::solve_board(b);
    switch (r.outcome) {
    case qv::SolveOutcome::solved:
        for (const qv::SolvedPair& p : r.pairs) print_pair(b, p);
        break;
    // Both this and undecided are answers, so the status stays EXIT_OK; only a board the solver
    // rejects is a file error.
    case qv::SolveOutcome::no_solution: std::puts("no solution: no order of play clears this board"); break;
    case qv::SolveOutcome::undecided: print_undecided(r.positions); break;
    case qv::SolveOutcome::not_a_board:
        file_error(o.operands[0], "the board holds tiles no deal holds");
        return EXIT_FILE;
    }
    return EXIT_OK;
}

// The game a save file's undo list takes back: the board with every pair put back, and the pairs in the
// order they were taken.
void game_of(const Chosen& c, const qv::Board& live, qv::Board& start, std::vector<qv::SolvedPair>& played)
{
    // choose_board has refused files whose undo count is out of range, so the indexes below hold.
    start = live;
    played.resize(static_cast<size_t>(c.undo_count));
    // From the newest pair to the oldest, as undo goes; played keeps the list's own order, so with
    // three pairs played[0] is the first taken.
    for (int k = c.undo_count - 1; k >= 0; --k) {
        const qv::UndoRecord& u = c.undo[k];
        const qv::TilePos first{u.first_col, u.first_row, u.first_layer}, second{u.second_col, u.second_row, u.second_layer};
        start.at(first) = u.first_code;
        start.at(second) = u.second_code;
        played[k] = {first, second};
    }
}

// How many moves a save file's game must take back to be clearable again, said on a line.
int print_way_back(const Chosen& c, const qv::Board& live, const std::string& path)
{
    qv::Board start;
    std::vector<qv::SolvedPair> played;
    game_of(c, live, start, played);
    const qv::LossResult r = qv::find_losing_moves(start, played);
    switch (r.outcome) {
    case qv::SolveOutcome::no_solution:
        // 0 is the special case of a start already lost; 1 prints "undo 1 move".
        if (r.moves_back == 0) std::puts("cannot be cleared, not even from its start: no undo helps");
        else std::printf("can no longer be cleared: undo %s\n", counted(r.moves_back, "move").c_str());
        return EXIT_OK;
    case qv::SolveOutcome::undecided:
        std::printf("can no longer be cleared; undecided how many moves to undo: the search stopped after %llu "
                    "positions\n", static_cast<unsigned long long>(r.positions));
        return EXIT_OK;
    default:   // the live board was lost a moment ago: only an undo list that replays no game gets here
        file_error(path, "the undo list replays no game: a pair it names was not free and matching");
        return EXIT_FILE;
    }
}

int hint_command(const Call& call)
{
    Options o;
    if (int status = read_options(call, {}, o)) return status;
    // No number is taken, since neither kind of file holds more than one board.
    if (o.operands.size() != 1) return usage_error(call, "hint takes one save file or current-game file");
    Chosen c;
    if (int status = choose_board(call, o.operands, c)) return status;
    // Tested after choose_board, so a database of several boards is refused there first, with the
    // same status.
    if (c.kind == FileKind::database) return usage_error(call, "hint takes a save file or a current-game file, not a database");
    qv::Board live;
    qv::record_to_board(c.shown, live);
    const qv::HintResult h = qv::hint_pair(live);
    switch (h.outcome) {
    case qv::SolveOutcome::solved:
        // A cleared board counts as solved but has no pair; NO_PLACE marks that.
        if (h.pair.first == qv::NO_PLACE) std::puts("cleared: no tile is left to take");
        else print_pair(live, h.pair);
        return EXIT_OK;
    case qv::SolveOutcome::undecided: print_undecided(h.positions); return EXIT_OK;
    case qv::SolveOutcome::not_a_board:
        file_error(o.operands[0], "the board holds tiles no deal holds");
        return EXIT_FILE;
    // Goes on below, where the kind of file decides what can be said.
    case qv::SolveOutcome::no_solution: break;
    }
    if (c.kind == FileKind::current_game) {
        std::puts("cannot be cleared as dealt (a current-game file holds no moves to undo)");
        return EXIT_OK;
    }
    return print_way_back(c, live, o.operands[0]);
}

// The array's size has to match its rows: with too few, the rest would hold null names, which
// find_command cannot compare. Line breaks in the summaries are where print_usage starts a new
// line.
constexpr std::array<Command, 9> COMMANDS{{
    {"list", list_command, "[--solve] FILE",
     "the boards: number, digest, complete deal or not, and\n"
     "those beyond a database's count (--solve: and whether\n"
     "each can be cleared)"},
    {"check", check_command, "FILE...", "what is wrong with each file, and where; status 0\nwhen all are sound"},
    {"show", show_command, "FILE [N] -o PNG [--scale K]",
     "board N as the play screen shows it (a save file: its\n"
     "live board); --scale K: as the window shows it, K times\n"
     "320 x 240"},
    {"code", code_command, "FILE [N]", "board N as a code to paste into a chat"},
    {"add", add_command, "DATABASE CODE...", "adds the boards of the codes (or share links) to\nDATABASE, creating it"},
    {"merge", merge_command, "OWN OTHER",
     "merges OTHER into the database OWN (or a game's\ndirectory), keeping OWN- beside it as the backup"},
    {"solve", solve_command, "FILE [N]", "pairs that clear board N (a save file: its live\nboard), one a line"},
    {"hint", hint_command, "FILE", "the pair to take next on a save file's live board\nor a current-game file's board, or how many moves\nto undo"},
    {"stats", stats_command, "FILE",
     "the record of play a browser kept (quorvane.rec):\n"
     "boards started and cleared, runs, the fastest clear"},
}};

}  // namespace

const Command* find_command(const std::string& name)
{
    // Null for an unknown name; otherwise a pointer into the static table, with nothing to free.
    for (const Command& c : COMMANDS)
        if (name == c.name) return &c;
    return nullptr;
}

void print_usage(bool to_error)
{
    std::FILE* out = to_error ? stderr : stdout;
    std::fputs("Usage: quorvane-db COMMAND ...\n\n", out);
    constexpr int WIDTH = 24;   // the summaries' column
    for (const Command& c : COMMANDS) {
        const std::string line = "  " + std::string(c.name) + " " + c.usage;
        std::fputs(line.c_str(), out);
        std::string summary = c.summary;
        // Indents continuation lines: 24 blanks go in after each newline, and stepping on by 25
        // passes the newline and the blanks.
        for (size_t at = 0; (at = summary.find('\n', at)) != std::string::npos; at += WIDTH + 1)
            summary.insert(at + 1, WIDTH, ' ');
        // A command line of 22 characters or fewer shares its line with the summary: "  check
        // FILE..." has 15 and gets 9 blanks. A longer one puts the summary on a new line.
        if (line.size() + 2 > WIDTH) std::fprintf(out, "\n%*s", WIDTH, "");
        std::fprintf(out, "%*s%s\n", line.size() + 2 > WIDTH ? 0 : WIDTH - static_cast<int>(line.size()), "",
                     summary.c_str());
    }
    std::fprintf(out, "  %-*s%s\n", WIDTH - 2, "--help", "this text");
    std::fputs("\n"
               "FILE is a board database, a save file or a current-game file; boards count\n"
               "from 1, and N may be left out for a file that holds one board. CODE may be a\n"
               "share link holding board=CODE, percent-encoded or not; -- ends the options,\n"
               "and -o - is standard output. Status 0 on success, 1 for a file (standard\n"
               "output too) that cannot be read, written or is damaged, 2 for a wrong\n"
               "command line (a board number beyond the file's too) or a refused code.\n",
               out);
}

}  // namespace qvdb
