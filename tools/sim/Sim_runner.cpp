#include "tools/sim/Sim_runner.h"

#include "platform/Letter_case.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace sim {

namespace {

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::optional<std::uint64_t> number(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The text of --uart-rx with its escapes: \r, \n, \t, \\ and \xHH.
std::optional<std::string> unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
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
            if (i + 2 >= text.size()) return std::nullopt;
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
    double baud = 0;
    std::optional<std::uint64_t> start;
    std::string bytes;
};

std::optional<Uart_receive> uart_receive(const std::string& value) {
    const std::size_t first = value.find(':');
    const std::size_t second = first == std::string::npos ? first : value.find(':', first + 1);
    if (second == std::string::npos) return std::nullopt;
    Uart_receive r;
    std::string timing = value.substr(first + 1, second - first - 1);
    if (const std::size_t at = timing.find('@'); at != std::string::npos) {
        r.start = number(timing.substr(at + 1));
        if (!r.start) return std::nullopt;
        timing.erase(at);
    }
    const auto uart = number(value.substr(0, first));
    const auto baud = number(timing);
    const auto bytes = unescaped(std::string_view(value).substr(second + 1));
    if (!uart || (*uart != 1 && *uart != 2) || !baud || !bytes) return std::nullopt;
    r.uart = static_cast<int>(*uart);
    r.baud = static_cast<double>(*baud);
    r.bytes = *bytes;
    return r;
}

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

std::vector<std::string> state_lines(const Machine& machine, const Stop& stop) {
    std::vector<std::string> lines;
    lines.push_back("stop: " + stop_text(stop) + " at 0x" + hex(stop.pc, 6));
    lines.push_back("cycles: " + std::to_string(machine.cycles()));
    std::string regs;
    for (int i = 0; i < 16; ++i)
        regs += (i == 0 ? "" : " ") + ("W" + std::to_string(i)) + "=0x" + hex(machine.w(i), 4);
    lines.push_back(regs);
    const std::uint16_t s = machine.sr();
    auto bit = [s](std::uint16_t b) { return (s & b) != 0 ? "1" : "0"; };
    lines.push_back("SR=0x" + hex(s, 4) + " C=" + bit(sr_bit::c) + " Z=" + bit(sr_bit::z) +
                    " OV=" + bit(sr_bit::ov) + " N=" + bit(sr_bit::n) + " DC=" + bit(sr_bit::dc));
    std::string uart = "uart1: ";
    for (const char ch : machine.uart_output(1)) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F)
            uart += ch;
        else
            uart += "\\x" + hex(byte, 2);
    }
    lines.push_back(uart);
    for (int n = 1; n <= 2; ++n)
        for (const Uart_frame& f : machine.uart_frames(n))
            lines.push_back("uart" + std::to_string(n) + " frame 0x" +
                            hex(f.data, f.data_bits > 8 ? 3 : 2) + " start " +
                            std::to_string(f.start_cycle) + " bit " +
                            std::to_string(f.cycles_per_bit) + (f.complete ? "" : " cut"));
    return lines;
}

std::vector<std::string> pin_lines(const Machine& machine) {
    std::vector<std::string> lines;
    for (const Level_event& e : machine.board().level_events())
        lines.push_back("pin " + std::to_string(e.cycle) + " R" + e.port + std::to_string(e.bit) +
                        " " + (e.level ? "1" : "0") + (e.floating ? " floating" : ""));
    return lines;
}

std::string memory_line(const Machine& machine, std::uint16_t address, std::uint32_t length) {
    std::string line = "mem 0x" + hex(address, 4) + ":";
    for (std::uint32_t i = 0; i < length; ++i)
        line += " " + hex(machine.peek_byte(static_cast<std::uint16_t>(address + i)), 2);
    return line;
}

int run_pic24sim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const char* usage =
        "usage: pic24sim [--device <NAME>] [--max-cycles <N>] [--until <label>] "
        "[--uart-in <text>] [--uart-rx <uart>:<baud>[@<cycle>]:<text>]... [--xtal <MHz>] "
        "[--pins] [--stop-on-trap] [--dump <addr>:<len>]... "
        "[--sym <name>[:<len>]]... <image.cof or .hex>\n";
    auto bad = [&](const std::string& text) {
        err << "pic24sim: " << text << "\n" << usage;
        return 2;
    };
    const Device* device = &largest_device();
    Run_limits limits;
    std::string uart_in;
    std::vector<Uart_receive> receives;
    double xtal_mhz = 0;
    bool pins = false;
    std::string file;
    std::vector<Memory_request> requests;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool has_value = i + 1 < args.size();
        if (a == "--stop-on-trap") {
            limits.stop_on_trap = true;
        } else if (a == "--pins") {
            pins = true;
        } else if (a == "--device" || a == "--max-cycles" || a == "--until" || a == "--uart-in" ||
                   a == "--uart-rx" || a == "--xtal" || a == "--dump" || a == "--sym") {
            if (!has_value) return bad("missing value after " + a);
            const std::string& v = args[++i];
            if (a == "--device") {
                device = device_named(v);
                if (device == nullptr) return bad("unknown device: " + v);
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
                if (end == v.c_str() || *end != '\0' || !(xtal_mhz > 0) || xtal_mhz > 1000)
                    return bad("bad crystal frequency: " + v);
            } else {
                Memory_request r;
                const std::size_t colon = v.rfind(':');
                std::string head = colon == std::string::npos ? v : v.substr(0, colon);
                if (colon != std::string::npos) {
                    const auto length = number(v.substr(colon + 1));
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
        } else if (a.starts_with("--")) {
            return bad("unknown option: " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            return bad("more than one file: " + a);
        }
    }
    if (file.empty()) return bad("no image file given");

    Machine machine(*device);
    std::string error;
    if (to_lower_ascii(file).ends_with(".hex")) {
        coff::Hex_bytes bytes;
        if (!coff::read_hex_file(file, bytes, error) || !machine.load_hex(bytes, error))
            return bad(file + ": " + error);
    } else {
        coff::Object image;
        if (!coff::read_object_file(file, image, error) || !machine.load_image(image, error))
            return bad(file + ": " + error);
    }
    if (!limits.until.empty() && !machine.symbol(limits.until))
        return bad("unknown label: " + limits.until);
    for (Memory_request& r : requests) {
        if (r.symbol.empty()) continue;
        const auto address = machine.symbol(r.symbol);
        if (!address) return bad("unknown symbol: " + r.symbol);
        r.address = *address & 0xFFFF;
    }
    machine.set_uart_input(uart_in, 1);
    if (xtal_mhz > 0) machine.board().set_clock(xtal_mhz * 1e6 / 2);
    for (const Uart_receive& r : receives) {
        // Ten idle bits before the first byte unless a cycle is given (the UART's own bit time
        // at reset when the baud is its own).
        const double bit = r.baud > 0 ? machine.board().clock_hz() / r.baud : 16;
        machine.queue_uart_receive(r.uart, r.bytes, r.baud,
                                   r.start.value_or(static_cast<std::uint64_t>(10 * bit)));
    }
    const Stop stop = machine.run(limits);
    for (const std::string& line : state_lines(machine, stop)) out << line << "\n";
    if (pins)
        for (const std::string& line : pin_lines(machine)) out << line << "\n";
    for (const Memory_request& r : requests)
        out << memory_line(machine, static_cast<std::uint16_t>(r.address), r.length) << "\n";
    return stop.kind == Stop_kind::self_loop || stop.kind == Stop_kind::label ? 0 : 1;
}

} // namespace sim
