/*
 * Turns the argument list into one filled-in record in a single left-to-right pass. The pass stops
 * at the first argument it cannot read, leaving the message in the error field, so callers must
 * check that field before using the rest. When an option is repeated, the later one wins. The
 * checks for a missing source or device wait until the pass is over, since arguments may come in
 * any order.
 */
#include "tools/common/As_command_line.h"

#include "platform/Paths.h"

#include <charconv>

namespace coff {

namespace {

// -a[letters][=file]: the listing's parts. Without letters it is "-ahls".
void read_listing_option(const std::string& argument, As_command_line& out) {
    const std::size_t equals = argument.find('=');
    // For "-acmlns=a.lst" the '=' is at 7, so the five characters from 2 on, "cmlns", are the
    // letters.
    const std::string letters =
        argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (equals != std::string::npos) out.listing_path = argument.substr(equals + 1);
    // A bare "-a=a.lst" names the file but keeps the flags an earlier "-acmlns" set.
    if (letters.empty()) return;
    Assembler_options& o = out.options;
    o.list_symbols = letters.find('s') != std::string::npos;
    // This letter works the other way round: 'c' leaves false conditionals out.
    o.list_false_conditionals = letters.find('c') == std::string::npos;
    o.list_macro_expansions = letters.find('m') != std::string::npos;
}

bool read_width(const std::string& text, int& width) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), width);
    // The end check refuses trailing text such as "5x"; widths from 1 to 99 pass.
    return problem == std::errc() && end == text.data() + text.size() && width > 0 && width < 100;
}

} // namespace

As_command_line read_as_command_line(const std::vector<std::string>& arguments) {
    As_command_line out;
    bool device_given = false;
    for (std::size_t i = 0; i < arguments.size() && out.error.empty(); ++i) {
        const std::string& a = arguments[i];
        if (a.rfind("-p", 0) == 0 || a.rfind("--processor=", 0) == 0) {
            std::string device = a.rfind("-p", 0) == 0 ? a.substr(2) : a.substr(12);
            // "-p=NAME" is accepted too: cutting two characters leaves "=NAME".
            if (!device.empty() && device[0] == '=') device.erase(0, 1);
            const auto family = isa::family_of_device(device);
            if (!family) {
                out.error = "unknown device: " + device;
                break;
            }
            out.options.family = *family;
            out.options.device = device;
            device_given = true;
        } else if (a.rfind("-a", 0) == 0) {
            read_listing_option(a, out);
        } else if (a.rfind("--listing-lhs-width", 0) == 0) {
            std::string value;
            if (a.size() > 19 && a[19] == '=')
                value = a.substr(20);
            else if (a.size() == 19 && i + 1 < arguments.size())
                value = arguments[++i];
            else {
                out.error = "unrecognized option: " + a;
                break;
            }
            if (!read_width(value, out.options.listing_lhs_width))
                out.error = "bad listing width: " + value;
        } else if (a == "--relax" || a == "--no-relax" || a == "--no-warn" || a == "-W" ||
                   a == "--warn") {
            // Accepted; calls and gotos keep their long form.
        } else if (a.rfind("-o", 0) == 0) {
            if (a.size() > 2)
                out.object_path = a.substr(2);
            else if (i + 1 < arguments.size())
                out.object_path = arguments[++i];
            else
                out.error = "missing object file name after -o";
        } else if (!a.empty() && a[0] == '-') {
            out.error = "unrecognized option: " + a;
        } else if (out.source.empty()) {
            out.source = a;
        } else {
            out.error = "more than one source file: " + a;
        }
    }
    if (out.error.empty() && out.source.empty()) out.error = "no source file";
    if (out.error.empty() && !device_given) out.error = "no device (-p<device>)";
    out.options.source_name = file_name_of(out.source);
    // The path alone turns the listing on, so letters without "=file" produce none.
    out.options.listing = !out.listing_path.empty();
    return out;
}

} // namespace coff
