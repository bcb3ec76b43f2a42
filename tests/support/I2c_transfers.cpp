#include "support/I2c_transfers.h"

#include <sstream>

namespace i2c_transfers {

Bytes be(std::uint64_t value, int bytes) {
    Bytes out;
    for (int k = bytes - 1; k >= 0; --k)
        out.push_back(static_cast<unsigned>(value >> (8 * k) & 0xFF));
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

std::string show(const waves::I2c_transaction& t) {
    std::ostringstream out;
    for (const waves::I2c_segment& s : t.segments) {
        out << (s.repeated ? "Sr" : "S");
        for (const waves::I2c_byte& b : s.bytes)
            out << ' ' << std::hex << static_cast<unsigned>(b.value) << (b.ack ? "+" : "-");
        out << ' ';
    }
    out << (t.stop ? "P" : "(no stop)");
    return out.str();
}

std::string expected_write(const Bytes& bytes) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : bytes) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    t.segments.push_back(s);
    t.stop = 1;
    return show(t);
}

std::string expected_read(const Bytes& head, const Bytes& data, unsigned control) {
    waves::I2c_transaction t;
    waves::I2c_segment s;
    for (unsigned b : head) s.bytes.push_back({static_cast<std::uint8_t>(b), true, {}});
    if (!head.empty()) t.segments.push_back(s);
    waves::I2c_segment r;
    r.repeated = !head.empty();
    r.bytes.push_back({static_cast<std::uint8_t>(control), true, {}});
    for (std::size_t k = 0; k < data.size(); ++k)
        r.bytes.push_back({static_cast<std::uint8_t>(data[k]), k + 1 < data.size(), {}});
    t.segments.push_back(r);
    t.stop = 1;
    return show(t);
}

Bus_run run_on_bus(const std::vector<std::string>& program, const std::string& device,
                   const std::function<void(sim::Machine&)>& attach, sim::Pin scl, sim::Pin sda,
                   std::uint64_t max_cycles) {
    Bus_run r;
    r.run = compile_and_run(program, device, {.max_cycles = max_cycles, .until = "Done"}, attach);
    if (r.run.built) r.bus = waves::decode_i2c(r.run.state().board().level_events(), scl, sda);
    return r;
}

} // namespace i2c_transfers
