/*
 * Turns a command line into one simulated run and a printed report. run_pic24sim reads all the
 * options first, then loads the image to settle which device the Machine is made for, resolves
 * symbols, connects the outside inputs, runs, and prints. The small parsers return nullopt on
 * malformed text, which becomes a usage message and status 2. choose_device settles the part and
 * what to warn of, while state_lines, pin_lines and memory_line only read the machine and build
 * the report's text. The steps depend on their order: symbols need a loaded image, and receive
 * timing needs the clock already set.
 */
#include "tools/sim/Sim_runner.h"

#include "platform/Command_request.h"
#include "platform/Letter_case.h"
#include "tools/sim/Adc.h"
#include "tools/sim/Runner_inputs.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace sim {

namespace {

// The text of --uart-rx with its escapes: \r, \n, \t, \\ and \xHH.
std::optional<std::string> unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        // Moves on to the character after the backslash; a backslash that ends the text has
        // nothing to escape, so the whole value is refused.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case 'r':
            bytes += '\r';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case '\\':
            bytes += '\\';
            break;
        case 'x': {
            // With i on the x, both digits at i + 1 and i + 2 must exist. In "\x41" i is 1 and the
            // size is 4, so 3 is still inside; "\x4" is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            // The 0x prefix makes number() read the two characters as hexadecimal: "41" gives
            // 0x41, the letter A. Two digits cannot exceed 0xFF, so the value fits in one byte.
            const auto value = number("0x" + std::string(text.substr(i + 1, 2)));
            if (!value) return std::nullopt;
            bytes += static_cast<char>(*value);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return bytes;
}

// A --uart-rx value: <uart>:<baud>[@<cycle>]:<text>. Without a cycle the first start bit
// comes after the line has been idle for a frame's time (ten bits), so the program's start-up
// code has turned the UART on.
struct Uart_receive {
    int uart = 1;
    // 0 selects the UART's own rate.
    double baud = 0;
    // Left empty when no cycle is given; run_pic24sim then works out the start, since it depends
    // on the machine's clock.
    std::optional<std::uint64_t> start;
    std::string bytes;
};

// Only the first two colons separate fields, so the text may contain more of them.
// "1:9600@5000:a:b" gives UART 1, timing "9600@5000" and text "a:b"; the timing then splits into
// start 5000 and baud 9600.
std::optional<Uart_receive> uart_receive(const std::string& value) {
    const std::size_t first = value.find(':');
    const std::size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    Uart_receive r;
    std::string timing = value.substr(first + 1, second - first - 1);
    if (const std::size_t at = timing.find('@'); at != std::string::npos) {
        r.start = number(timing.substr(at + 1));
        if (!r.start) return std::nullopt;
        // Cuts off the @ and the cycle so that what remains is the baud alone, as number() must
        // accept the whole of its text.
        timing.erase(at);
    }
    const auto uart = number(value.substr(0, first));
    const auto baud = number(timing);
    const auto bytes = unescaped(std::string_view(value).substr(second + 1));
    // The bytes may be empty, but the UART must be 1 or 2 and each field must have parsed.
    if (!uart || (*uart != 1 && *uart != 2) || !baud || !bytes) return std::nullopt;
    r.uart = static_cast<int>(*uart);
    r.baud = static_cast<double>(*baud);
    r.bytes = *bytes;
    return r;
}

// One memory print, asked for by --dump or --sym. A --dump has its address from the start; a --sym
// has only a name until the image is loaded. The default length of 2 bytes covers one 16-bit word.
struct Memory_request {
    std::string symbol; // empty for --dump
    std::uint32_t address = 0;
    std::uint32_t length = 2;
};

std::string stop_text(const Stop& stop) {
    switch (stop.kind) {
    case Stop_kind::self_loop:
        return "self-loop";
    case Stop_kind::label:
        return "label " + stop.label;
    case Stop_kind::trap:
        return "trap " + std::string(trap_name(stop.trap));
    case Stop_kind::cycle_limit:
        return "cycle-limit";
    case Stop_kind::breakpoint:
        return "breakpoint";
    case Stop_kind::none:
        break;
    }
    return "none";
}

} // namespace

// Builds the fixed part of the report: stop, cycles, W registers, status bits, UART 1's text, then
// one line per frame of both UARTs. UART 2 appears only through its frames.
std::vector<std::string> state_lines(const Machine& machine, const Stop& stop) {
    std::vector<std::string> lines;
    lines.push_back("stop: " + stop_text(stop) + " at 0x" + hex(stop.pc, 6));
    lines.push_back("cycles: " + std::to_string(machine.cycles()));
    std::string regs;
    // W registers go on one line, with the separator placed before each but the first so that no
    // blank trails. The inner parentheses make a std::string first, because two plain character
    // pointers cannot be added.
    for (int i = 0; i < 16; ++i)
        regs += (i == 0 ? "" : " ") + ("W" + std::to_string(i)) + "=0x" + hex(machine.w(i), 4);
    lines.push_back(regs);
    const std::uint16_t s = machine.sr();
    auto bit = [s](std::uint16_t b) { return (s & b) != 0 ? "1" : "0"; };
    lines.push_back("SR=0x" + hex(s, 4) + " C=" + bit(sr_bit::c) + " Z=" + bit(sr_bit::z) +
                    " OV=" + bit(sr_bit::ov) + " N=" + bit(sr_bit::n) + " DC=" + bit(sr_bit::dc));
    std::string uart = "uart1: ";
    for (const char ch : machine.uart_output(1)) {
        // Going through unsigned char keeps bytes from 0x80 up positive where char is signed;
        // otherwise they would fail the range test as negative numbers and be widened to long
        // hexadecimal values.
        const auto byte = static_cast<unsigned char>(ch);
        // Printable ASCII goes out as it is, and other bytes as escapes, so a sent line feed shows
        // as \x0A and cannot break the report's line.
        if (byte >= 0x20 && byte < 0x7F)
            uart += ch;
        else
            uart += "\\x" + hex(byte, 2);
    }
    lines.push_back(uart);
    // Data of more than eight bits needs a third digit: a nine-bit 0x1FF would not fit in two. A
    // frame that is not complete is marked "cut".
    for (int n = 1; n <= 2; ++n)
        for (const Uart_frame& f : machine.uart_frames(n))
            lines.push_back("uart" + std::to_string(n) + " frame 0x" +
                            hex(f.data, f.data_bits > 8 ? 3 : 2) + " start " +
                            std::to_string(f.start_cycle) + " bit " +
                            std::to_string(f.cycles_per_bit) + (f.complete ? "" : " cut"));
    return lines;
}

// One line per recorded level event, such as "pin 120 RB5 1" for RB5 high at cycle 120, with
// "floating" added when the event says so.
std::vector<std::string> pin_lines(const Machine& machine) {
    std::vector<std::string> lines;
    for (const Level_event& e : machine.board().level_events())
        lines.push_back("pin " + std::to_string(e.cycle) + " R" + e.port + std::to_string(e.bit) +
                        " " + (e.level ? "1" : "0") + (e.floating ? " floating" : ""));
    return lines;
}

std::string memory_line(const Machine& machine, std::uint16_t address, std::uint32_t length) {
    std::string line = "mem 0x" + hex(address, 4) + ":";
    // The address is cut to 16 bits at each step, so a print that runs past 0xFFFF carries on from
    // 0x0000. A length of 0 gives just the heading.
    for (std::uint32_t i = 0; i < length; ++i)
        line += " " + hex(machine.peek_byte(static_cast<std::uint16_t>(address + i)), 2);
    return line;
}

const char* pic24sim_usage() {
    return "usage: pic24sim [options] <image.cof or .hex>\n";
}

// The text is separate from the option parsing in run_pic24sim, so an option added or changed
// there has to be changed here as well.
const char* pic24sim_help() {
    return "Runs a linked image (.cof) or HEX file on the simulated part from reset and prints\n"
           "its final state: the stop, the cycles, the W registers, SR, what UART 1 sent, one\n"
           "line per UART frame, then what the options below ask for.\n"
           "\n"
           "  --device <NAME>       the part: 24FJ64GA002, 24HJ128GP502 or 33FJ128GP802; without\n"
           "                        it the one the image was built for (for a HEX file, the one\n"
           "                        its contents show, else 33FJ128GP802 with a warning)\n"
           "  --max-cycles <N>      the cycle limit (default 10000000, 2.5 s at 8 MHz)\n"
           "  --until <label>       stop on reaching the label\n"
           "  --stop-on-trap        stop at a trap instead of running its handler\n"
           "  --xtal <MHz>          the crystal; the instruction clock is half of it (default 8)\n"
           "  --uart-in <text>      bytes for UART 1 to read at once\n"
           "  --uart-rx <uart>:<baud>[@<cycle>]:<text>\n"
           "                        bytes on UART 1 or 2's receive line at a baud (0: the UART's\n"
           "                        own); the text takes \\r, \\n, \\t, \\\\ and \\xHH\n"
           "  --pin <pin>=<0|1>[@<cycle>]\n"
           "                        drives RA0..RA4 or RB0..RB15 high or low from the cycle on\n"
           "                        (from the start without one); repeat it for edges\n"
           "  --adc AN<n>=<volts>   the voltage on an analog input\n"
           "  --vref <volts>        the voltage on VREF+, taken while the program's AD1CON2\n"
           "                        selects it; else the reference is AVDD, 3.3 V\n"
           "  --i2c <addr>:eeprom24c256[@<SCL>,<SDA>][=<file>]\n"
           "                        a 24C256 EEPROM at 0x50..0x57, its memory preloaded from the\n"
           "                        file (erased, 0xFF, elsewhere)\n"
           "  --i2c 0x68:rtc[@<SCL>,<SDA>][=<YYYY-MM-DDTHH:MM:SS>]\n"
           "                        a DS1307 clock set to the time (2000-01-01T00:00:00 unless\n"
           "                        given; a space for the T is taken too); its time is\n"
           "                        printed at the end\n"
           "                        (the I2C devices sit on SCL1 RB8 and SDA1 RB9, with\n"
           "                        pull-ups, unless @<SCL>,<SDA> gives other pins)\n"
           "  --i2c-dump <addr>:<start>:<len>\n"
           "                        prints an EEPROM's memory at the end\n"
           "  --pins                prints each change of a pin's level\n"
           "  --quiet-frames        leaves out the per-frame UART lines\n"
           "  --dump <addr>:<len>   prints data memory\n"
           "  --sym <name>[:<len>]  prints memory at a symbol: the program's variable of that\n"
           "                        name first, else a label or register of it\n"
           "  --help                prints this text\n"
           "  --version             prints the version\n"
           "\n"
           "Exit status: 0 at the program's end (a branch to itself) or the --until label, 1 at\n"
           "a trap or the cycle limit, 2 for bad arguments or a file it cannot read.\n";
}

namespace {

// The device to run as, and what to warn of: the image's own when none is asked for.
struct Device_choice {
    const Device* device = nullptr;
    std::string warning;
};

// Joins names as in a sentence: two give "A or B", three give "A, B or C". The test for the first
// comes before the test for the last, so a single name stands alone.
std::string device_list(const std::vector<const Device*>& devices) {
    std::string text;
    for (std::size_t i = 0; i < devices.size(); ++i)
        text += (i == 0                    ? ""
                 : i + 1 == devices.size() ? " or "
                                           : ", ") +
                std::string(devices[i]->name);
    return text;
}

// Settles the part from the one asked for, the name or names the image gives (built_for, empty if
// none) and the parts it could run on. A device is always returned; doubt only adds a warning.
// Candidates are compared by address, so they must point into the simulator's own device table.
Device_choice choose_device(const Device* asked, const std::string& built_for,
                            const std::vector<const Device*>& candidates) {
    Device_choice c;
    const auto open = [&](const Device* d) {
        return std::find(candidates.begin(), candidates.end(), d) != candidates.end();
    };
    if (asked != nullptr) {
        c.device = asked;
        // A request always wins. It earns a warning only when the image says what it was built for
        // and the requested part is not among the candidates.
        if (!built_for.empty() && !open(asked))
            c.warning =
                "the image was built for " + built_for + "; running as " + std::string(asked->name);
        return c;
    }
    // A single candidate leaves nothing to decide, so there is no warning from here; the caller
    // may still add one for a part known only by its family.
    if (candidates.size() == 1) {
        c.device = candidates.front();
        return c;
    }
    // With several candidates, or none, the largest device is preferred. The first candidate is
    // taken only when there are some and the largest is not among them.
    c.device =
        open(&largest_device()) || candidates.empty() ? &largest_device() : candidates.front();
    c.warning = (built_for.empty() ? "the image does not show which device it was built for"
                                   : "the image may be for " + built_for) +
                "; running as " + std::string(c.device->name) + " (give --device)";
    return c;
}

} // namespace

int run_pic24sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Prints the complaint with the usage and yields 2, so a failed check can report and leave in
    // one return statement.
    auto bad = [&](const std::string& text) {
        err << "pic24sim: " << text << "\n"
            << pic24sim_usage() << "pic24sim --help lists the options\n";
        return 2;
    };
    auto warn = [&](const std::string& text) { err << "pic24sim: warning: " << text << "\n"; };
    const Device* asked_device = nullptr;
    Run_limits limits;
    std::string uart_in;
    std::vector<Uart_receive> receives;
    // 0 means not given, for the crystal and the reference voltage alike; the parsing refuses 0 as
    // a value, so the two cannot be confused.
    double xtal_mhz = 0;
    double vref_mv = 0;
    bool pins = false;
    bool frames = true;
    std::string file;
    std::vector<Memory_request> requests;
    std::vector<Pin_setting> pin_settings;
    std::vector<Adc_setting> adc_settings;
    I2c_bench i2c;
    struct Eeprom_dump {
        std::uint8_t address;
        std::uint32_t start, length;
    };
    std::vector<Eeprom_dump> eeprom_dumps;
    // Looked for in a pass of their own, so that --help and --version work wherever they stand,
    // even beside arguments that would be refused. An option's value that reads exactly "--help"
    // is caught here too.
    for (const std::string& a : args) {
        if (a == "--help") {
            out << pic24sim_usage() << pic24sim_help();
            return 0;
        }
        if (a == "--version") {
            out << "pic24sim " << ZENT_RELEASE_VERSION << "\n";
            return 0;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Worked out before i moves, as an option at the very end has no value to take.
        const bool has_value = i + 1 < args.size();
        if (a == "--stop-on-trap") {
            limits.stop_on_trap = true;
        } else if (a == "--pins") {
            pins = true;
        } else if (a == "--quiet-frames") {
            frames = false;
        } else if (a == "--device" || a == "--max-cycles" || a == "--until" || a == "--uart-in" ||
                   a == "--uart-rx" || a == "--xtal" || a == "--dump" || a == "--sym" ||
                   a == "--pin" || a == "--adc" || a == "--vref" || a == "--i2c" ||
                   a == "--i2c-dump") {
            if (!has_value) return bad("missing value after " + a);
            // Stepping i past the value keeps the loop from reading it as an option or file name,
            // so values may begin with a dash. The reference a still names the option.
            const std::string& v = args[++i];
            if (a == "--device") {
                asked_device = device_named(v);
                if (asked_device == nullptr) return bad("unknown device: " + v);
            } else if (a == "--max-cycles") {
                const auto n = number(v);
                if (!n) return bad("bad cycle count: " + v);
                limits.max_cycles = *n;
            } else if (a == "--until") {
                limits.until = v;
            } else if (a == "--uart-in") {
                uart_in = v;
            } else if (a == "--uart-rx") {
                const auto r = uart_receive(v);
                if (!r) return bad("bad --uart-rx (<uart 1 or 2>:<baud>:<text>): " + v);
                receives.push_back(*r);
            } else if (a == "--xtal") {
                char* end = nullptr;
                xtal_mhz = std::strtod(v.c_str(), &end);
                // The whole text must be a number. Writing the test as !(x > 0) also turns away
                // NaN, which every plain comparison would let through, and the upper bound turns
                // away infinity.
                if (end == v.c_str() || *end != '\0' || !(xtal_mhz > 0) || xtal_mhz > 1000)
                    return bad("bad crystal frequency: " + v);
            } else if (a == "--vref") {
                const auto mv = parse_millivolts(v);
                if (!mv || !(*mv > 0)) return bad("bad reference voltage: " + v);
                vref_mv = *mv;
            } else if (a == "--pin") {
                const auto s = parse_pin_setting(v);
                if (!s) return bad("bad --pin (<RA0..RA4 or RB0..RB15>=<0 or 1>[@<cycle>]): " + v);
                pin_settings.push_back(*s);
            } else if (a == "--adc") {
                const auto s = parse_adc_setting(v);
                if (!s) return bad("bad --adc (AN<analog input>=<volts>): " + v);
                adc_settings.push_back(*s);
            } else if (a == "--i2c") {
                std::string error;
                const auto s = parse_i2c_setting(v, error);
                // The device is added while parsing, so a file that cannot be read or a clash of
                // addresses ends the run before an image is opened. Both calls report through the
                // same error text.
                if (!s || !i2c.add(*s, error)) return bad(error);
            } else if (a == "--i2c-dump") {
                const std::size_t first = v.find(':');
                const std::size_t second =
                    first == std::string::npos ? first : v.find(':', first + 1);
                const auto address = number(v.substr(0, first));
                const auto start = second == std::string::npos
                                       ? std::nullopt
                                       : number(v.substr(first + 1, second - first - 1));
                const auto length =
                    second == std::string::npos ? std::nullopt : number(v.substr(second + 1));
                // The start must lie inside the EEPROM's memory, while the length may be as much
                // as its full size.
                if (!address || !start || !length || *start >= Eeprom_24lc256::size ||
                    *length > Eeprom_24lc256::size)
                    return bad("bad --i2c-dump (<address>:<start>:<length>): " + v);
                eeprom_dumps.push_back({static_cast<std::uint8_t>(*address),
                                        static_cast<std::uint32_t>(*start),
                                        static_cast<std::uint32_t>(*length)});
            } else {
                // Handles --dump and --sym, being the last branch. An option added to the list of
                // those taking a value needs its own branch above, or it would land here and be
                // read as a symbol name.
                Memory_request r;
                const std::size_t colon = v.rfind(':');
                std::string head = colon == std::string::npos ? v : v.substr(0, colon);
                if (colon != std::string::npos) {
                    const auto length = number(v.substr(colon + 1));
                    // 0x10000 bytes is the whole 16-bit data address space, so a longer print
                    // could only repeat itself.
                    if (!length || *length > 0x10000) return bad("bad length: " + v);
                    r.length = static_cast<std::uint32_t>(*length);
                } else if (a == "--dump") {
                    return bad("--dump needs <addr>:<len>: " + v);
                }
                if (a == "--dump") {
                    const auto address = number(head);
                    if (!address || *address > 0xFFFF) return bad("bad address: " + v);
                    r.address = static_cast<std::uint32_t>(*address);
                } else {
                    if (head.empty()) return bad("missing symbol name: " + v);
                    r.symbol = head;
                }
                requests.push_back(r);
            }
        } else if (a.starts_with("-") && a.size() > 1) {
            // A lone "-" is not an option and goes on to be taken as the file name.
            return bad("unknown option: " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return bad("more than one file: " + a);
        }
    }
    if (file.empty()) return bad("no image file given");
    // Checked once all arguments are read, so --i2c-dump may come before the --i2c that creates
    // its EEPROM.
    for (const Eeprom_dump& d : eeprom_dumps)
        if (!i2c.has_eeprom(d.address))
            return bad("--i2c-dump: no eeprom24c256 at 0x" + hex(d.address, 2));

    // The image first: it names the device the machine is made for.
    std::string error;
    // Only the extension decides how the file is read, in any letter case; whatever does not end
    // in .hex is read as an object file.
    const bool is_hex = to_lower_ascii(file).ends_with(".hex");
    coff::Hex_bytes bytes;
    coff::Object image;
    Device_choice choice;
    if (is_hex) {
        if (!coff::read_hex_file(file, bytes, error)) return bad(file + ": " + error);
        const Hex_guess guess = hex_device(bytes);
        // The guess is put into words by how much it settled: one part gives its name, a narrowed
        // list gives "24HJ128GP502 or 33FJ128GP802", and a list of every device gives an empty
        // text, so that the warning says the image does not show its device.
        choice = choose_device(asked_device,
                               guess.device ? std::string(guess.device->name)
                               : guess.candidates.size() < devices().size()
                                   ? device_list(guess.candidates)
                                   : std::string(),
                               guess.candidates);
    } else {
        if (!coff::read_object_file(file, image, error)) return bad(file + ": " + error);
        const Device* built = image_device(image);
        std::vector<const Device*> candidates;
        if (built != nullptr) candidates.push_back(built);
        // Tells an exact match from one made through the family alone. In the second case the
        // image's own device name is passed on, so that warnings name the part it was really built
        // for.
        const bool named = device_named(image.device) != nullptr;
        choice = choose_device(asked_device,
                               named || image.device.empty() ? std::string(built ? built->name : "")
                                                             : image.device,
                               candidates);
        // A part the simulator does not know, run as the known one of its family.
        if (choice.warning.empty() && !named && !image.device.empty())
            choice.warning = "the image was built for " + image.device + "; running as " +
                             std::string(choice.device->name);
    }
    if (!choice.warning.empty()) warn(file + ": " + choice.warning);

    // The board's devices outlive the machine that calls them.
    Pin_script pin_script(pin_settings);
    Machine machine(*choice.device);
    if (is_hex ? !machine.load_hex(bytes, error) : !machine.load_image(image, error))
        return bad(file + ": " + error);
    // Labels can be looked up only after the image is loaded. An unknown one is refused here, as
    // otherwise the run could not stop at it and would go on to some other end.
    if (!limits.until.empty() && !machine.symbol(limits.until))
        return bad("unknown label: " + limits.until);
    for (Memory_request& r : requests) {
        // No symbol means a --dump, whose address is already final.
        if (r.symbol.empty()) continue;
        // The program's variable N is the assembler's _N; a register or bit equate of the
        // same name (the status bit N) comes after it.
        auto address = machine.symbol("_" + r.symbol);
        if (!address) address = machine.symbol(r.symbol);
        if (!address) return bad("unknown symbol: " + r.symbol);
        // Kept to 16 bits, the range of a data address that memory_line reads.
        r.address = *address & 0xFFFF;
    }
    machine.set_uart_input(uart_in, 1);
    // The instruction clock is half the crystal: 8 MHz gives 4,000,000 cycles a second. This has
    // to come before the receive loop, which reads the clock to turn bauds into cycles.
    if (xtal_mhz > 0) machine.board().set_clock(xtal_mhz * 1e6 / 2);
    for (const Uart_receive& r : receives) {
        // Ten idle bits before the first byte unless a cycle is given (the UART's own bit time
        // at reset when the baud is its own).
        const double bit = r.baud > 0 ? machine.board().clock_hz() / r.baud : 16;
        machine.queue_uart_receive(r.uart, r.bytes, r.baud,
                                   r.start.value_or(static_cast<std::uint64_t>(10 * bit)));
    }
    for (const Adc_setting& s : adc_settings) machine.set_adc_input(s.channel, s.millivolts);
    if (vref_mv > 0)
        if (Adc* adc = machine.module<Adc>()) adc->set_external_reference(vref_mv);
    // Attached before the run so that levels due from the start are in place for the first
    // instruction; with no --pin the script stays off the board.
    if (!pin_settings.empty()) pin_script.attach(machine.board());
    i2c.attach(machine.board());

    const Stop stop = machine.run(limits);
    // Goes to the error stream, which leaves the report on the output stream unchanged for whoever
    // reads it.
    if (stop.kind == Stop_kind::cycle_limit)
        err << "stopped at the cycle limit of " << limits.max_cycles
            << " cycles: give --max-cycles for a longer run\n";
    for (int n = 1; n <= 2; ++n) {
        const auto& sent = machine.uart_frames(n);
        // One warning per UART is enough, however many of its frames were sent without a pin.
        if (std::any_of(sent.begin(), sent.end(), [](const Uart_frame& f) { return !f.on_pin; }))
            warn("UART" + std::to_string(n) +
                 " sent while no pin was mapped to its output (no RPORx field holds U" +
                 std::to_string(n) + "TX); its text is shown all the same");
    }
    std::vector<std::string> lines = state_lines(machine, stop);
    if (!frames)
        std::erase_if(lines, [](const std::string& l) { return l.find(" frame 0x") != l.npos; });
    for (const std::string& line : lines) out << line << "\n";
    if (pins)
        for (const std::string& line : pin_lines(machine)) out << line << "\n";
    // The clocks are read at the machine's final cycle, so their time includes the simulated time
    // of the run.
    for (const std::string& line : i2c.clock_lines(machine.cycles())) out << line << "\n";
    for (const Eeprom_dump& d : eeprom_dumps)
        out << i2c.memory_line(d.address, d.start, d.length) << "\n";
    for (const Memory_request& r : requests)
        out << memory_line(machine, static_cast<std::uint16_t>(r.address), r.length) << "\n";
    // Only the two intended ends count as success; a trap, the cycle limit or any other stop gives
    // 1, which keeps it apart from the 2 of bad arguments.
    return stop.kind == Stop_kind::self_loop || stop.kind == Stop_kind::label ? 0 : 1;
}

} // namespace sim
