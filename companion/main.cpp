// main.cpp: quorvane-db, the companion for the board files players swap: the subcommand table.
#include <cstdio>
#include <cstring>

#include "companion/commands.h"

// Picks the subcommand by the first argument and returns its status to the shell; a missing or
// unknown command gives the usage text on stderr and status 2.
int main(int argc, char** argv)
{
    using namespace qvdb;
    if (argc < 2) {
        print_usage(true);
        return EXIT_USAGE;
    }
    const std::string command = argv[1];
    // The test above ensures argc is at least 2, so this range is valid, and empty for a bare
    // command.
    const Args args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        print_usage(false);
        return EXIT_OK;
    }
    if (command == "list") return list_command(args);
    if (command == "check") return check_command(args);
    if (command == "show") return show_command(args, argv[0]);
    if (command == "code") return code_command(args);
    if (command == "add") return add_command(args);
    if (command == "merge") return merge_command(args);
    if (command == "solve") return solve_command(args);
    std::fprintf(stderr, "quorvane-db: no command \"%s\"\n", argv[1]);
    print_usage(true);
    return EXIT_USAGE;
}
