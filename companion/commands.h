// commands.h: the subcommands of quorvane-db; each returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace qvdb {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FILE = 1;    // a file it cannot read or write, or a damaged one
constexpr int EXIT_USAGE = 2;   // a wrong command line

using Args = std::vector<std::string>;

int list_command(const Args& args);
int check_command(const Args& args);
int show_command(const Args& args, const std::string& program_path);
int code_command(const Args& args);
int add_command(const Args& args);
int merge_command(const Args& args);
int solve_command(const Args& args);

void print_usage(bool to_error);

}  // namespace qvdb
