#pragma once
// What a program's command line asks for before it runs: the run itself, the option list
// (--help), the program's name and version (--version), or a refusal of an option the program
// does not know or of a second file name. Options are "-" and one letter; an option that takes
// a value has it in the same argument or, when nothing follows the letter, as the next
// argument (unless that begins with "-"). An empty argument and a lone "-" are passed over.

#include <string>
#include <string_view>
#include <vector>

// The release both programs belong to.
#define ZENT_RELEASE_VERSION "1.0.3.7"

enum class Command_request { run, help, version, refused };

// The arguments with each value that stands in the argument after its option letter (one of
// value_letters, "-I" then "dir") joined to the letter ("-Idir"), so that the programs read
// every value from the option's own argument. A letter at the end, or before a word that
// begins with "-", keeps an empty value.
std::vector<std::string> with_option_values_joined(const std::vector<std::string>& arguments,
                                                   std::string_view value_letters);

// option_letters: the letters the program takes after "-" (as they must be written);
// help_letters: those that, alone after "-", ask for the option list as --help does.
// The arguments are those with their values joined. On a refusal, refusal holds the reason,
// naming the argument.
Command_request screen_command_line(const std::vector<std::string>& arguments,
                                    std::string_view option_letters, std::string& refusal,
                                    std::string_view help_letters = {});

// The exit statuses of a run that stops at its command line.
constexpr int exit_status_help = 0;
constexpr int exit_status_usage_error = 2;
