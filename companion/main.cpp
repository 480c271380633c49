// main.cpp: quorvane-db, the companion for the board files players swap: finds the command and runs it.
#include <cstdio>
#include <string>

#include "companion/commands.h"

int main(int argc, char** argv)
{
    using namespace qvdb;
    if (argc < 2) {
        print_usage(true);
        return EXIT_USAGE;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        print_usage(false);
        return EXIT_OK;
    }
    const Command* command = find_command(name);
    if (!command) {
        std::fprintf(stderr, "quorvane-db: no command \"%s\"\n", argv[1]);
        print_usage(true);
        return EXIT_USAGE;
    }
    return command->run(Call{*command, Args(argv + 2, argv + argc), argv[0]});
}
