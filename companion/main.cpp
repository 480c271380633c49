// main.cpp: quorvane-db, the companion for the board files players swap: finds the command and runs it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "companion/commands.h"

namespace {

// What was printed must reach standard output: a full disk or a closed file there is a failure too.
int finish(int status)
{
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flush_errno = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed) return status;
    std::fprintf(stderr, "quorvane-db: standard output: %s\n", std::strerror(flushed ? errno : flush_errno));
    return status == qvdb::EXIT_OK ? qvdb::EXIT_FILE : status;
}

int run(int argc, char** argv)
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

}  // namespace

int main(int argc, char** argv) { return finish(run(argc, argv)); }
