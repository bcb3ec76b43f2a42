/*
 * Prepares a command line in two steps: separate option values are first joined to their letters,
 * then the joined arguments are screened until one decides the outcome. The order matters, since
 * an unjoined "dir" after "-I" would count as a file name.
 */
#include "platform/Command_request.h"

std::vector<std::string> with_option_values_joined(const std::vector<std::string>& arguments,
                                                   std::string_view value_letters) {
    std::vector<std::string> joined;
    joined.reserve(arguments.size());
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        joined.push_back(argument);
        const bool bare_value_letter = argument.size() == 2 && argument[0] == '-' &&
                                       value_letters.find(argument[1]) != std::string_view::npos;
        // A next word that is an option is not a value: the front end hands the compiler a
        // bare "-A" (an empty folder) followed by "-P<device>".
        const bool value_follows = i + 1 < arguments.size() && !arguments[i + 1].starts_with('-');
        // The increment steps over the joined word: "-I", "dir", "x.bas" become "-Idir", "x.bas".
        if (bare_value_letter && value_follows) joined.back() += arguments[++i];
    }
    return joined;
}

Command_request screen_command_line(const std::vector<std::string>& arguments,
                                    std::string_view option_letters, std::string& refusal,
                                    std::string_view help_letters) {
    refusal.clear();
    bool have_file = false;
    for (const std::string& argument : arguments) {
        // Past this line argument[0] exists, and after a "-" so does argument[1].
        if (argument.empty() || argument == "-") continue;
        // The first deciding argument wins: an unknown option before --help is still refused.
        if (argument == "--help") return Command_request::help;
        if (argument == "--version") return Command_request::version;
        if (argument.size() == 2 && argument[0] == '-' &&
            help_letters.find(argument[1]) != std::string_view::npos)
            return Command_request::help;
        if (argument[0] == '-') {
            // Only the letter is checked; a value after it passes unread.
            if (argument[1] == '-' || option_letters.find(argument[1]) == std::string_view::npos) {
                refusal = "unknown option " + argument;
                return Command_request::refused;
            }
            continue;
        }
        if (have_file) {
            refusal = "more than one file name: " + argument;
            return Command_request::refused;
        }
        have_file = true;
    }
    return Command_request::run;
}
