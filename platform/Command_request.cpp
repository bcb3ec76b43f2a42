#include "platform/Command_request.h"

Command_request screen_command_line(const std::vector<std::string>& arguments,
                                    std::string_view option_letters, std::string& refusal) {
    refusal.clear();
    bool have_file = false;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument == "-") continue;
        if (argument == "--help") return Command_request::help;
        if (argument == "--version") return Command_request::version;
        if (argument[0] == '-') {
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
