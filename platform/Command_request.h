#pragma once
// What a program's command line asks for before it runs: the run itself, the option list
// (--help), the program's name and version (--version), or a refusal of an option the program
// does not know or of a second file name. Options are "-" and one letter, the value in the
// same argument; an empty argument and a lone "-" are passed over.

#include <string>
#include <string_view>
#include <vector>

// The release both programs belong to.
#define ZENT_RELEASE_VERSION "1.0.3.7"

enum class Command_request { run, help, version, refused };

// option_letters: the letters the program takes after "-" (as they must be written).
// On a refusal, refusal holds the reason, naming the argument.
Command_request screen_command_line(const std::vector<std::string>& arguments,
                                    std::string_view option_letters, std::string& refusal);

// The exit statuses of a run that stops at its command line.
constexpr int exit_status_help = 0;
constexpr int exit_status_usage_error = 2;
