// commands.h: the subcommands of quorvane-db as one table: name, procedure, usage line; each returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace qvdb {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FILE = 1;    // a file it cannot read or write, or a damaged one
constexpr int EXIT_USAGE = 2;   // a wrong command line

using Args = std::vector<std::string>;

struct Command;

// One run of a command: the command, the words after its name, and the program as it was started.
struct Call {
    const Command& command;
    Args args;
    std::string program;
};

struct Command {
    const char* name;
    int (*run)(const Call& call);
    const char* usage;     // what follows the name on the command line
    const char* summary;   // for --help; lines after the first start with "\n"
};

const Command* find_command(const std::string& name);

void print_usage(bool to_error);   // every command's usage and summary

}  // namespace qvdb
