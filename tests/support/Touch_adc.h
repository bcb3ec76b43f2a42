#pragma once
// A 12-bit serial touch-screen ADC of the ADS7846 / XPT2046 kind on four of the part's pins, as
// the touch tests wire it: CS (chip select, active low), DCLK, DIN (into the converter) and DOUT
// (out of it), on the compiler's default TOUCH_* pins unless a test chooses others.
//
//   touch_adc::Touch_adc adc;           // DIN RB13, DOUT RB12, DCLK RB11, CS RB9
//   adc.attach(machine.board());
//   adc.set_pen(true);                  // the pen down ...
//   adc.set_position(1234, 3000);       // ... at these X and Y samples
//   adc.add_touch(100, 900, 200, 300);  // or down from 100 us to 900 us at X 200, Y 300
//   ... run ...
//   adc.conversions();                  // each control byte taken, with the result given
//   adc.violation_report();             // "" when every transfer kept the data sheet's rules
//
// With CS low the converter takes DIN at each rising DCLK edge. It waits for a start bit (a 1;
// zeros before it are skipped), then takes the seven bits after it: the control byte is
// S A2 A1 A0 MODE SER/DFR PD1 PD0, MSB first. A2-A0 select the channel (1 Y, 3 Z1, 4 Z2, 5 X;
// the others the temperature, battery and auxiliary inputs), MODE 1 gives 8 bits instead of 12,
// SER/DFR and PD1-PD0 are kept with the conversion. The falling edge after the control byte's
// last bit starts the busy clock (DOUT low); each of the next 12 falling edges (8 in 8-bit
// mode) puts the next result bit on DOUT, MSB first, 200 ns after the edge. Once the last bit is
// out, a rising edge with DIN high may start the next control byte; DOUT goes low at the next
// falling edge. While CS is high DOUT floats and the clock and DIN are ignored.
//
// The samples: with the pen down X and Y give the position, Z1 and Z2 the pressure samples;
// with the pen up X, Y and Z1 give 0 and Z2 4095 (no contact). The other channels give the
// sample the test set (0 unless set). An 8-bit result is the sample's high 8 bits. The pen is
// taken at the cycle the control byte's last bit is clocked in: a touch of the timeline that
// covers that time, else the steady pen state and position.
//
// Violations, with the board's cycle of the edge at fault: DCLK high or low under 200 ns (the
// clock faster than the 2.5 MHz the part allows) within a transfer; DIN changed under 100 ns
// before a rising edge or as it rose (the bit then read is the level before); CS taken high
// while a control byte comes in or before the result's last bit is out (the conversion is
// dropped).
//
// Times are the board's clock (Board::set_clock). A machine reset releases DOUT and drops the
// transfer under way.

#include "tools/sim/Board.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace touch_adc {

// The compiler's default TOUCH_* pins.
struct Wiring {
    sim::Pin din{'B', 13};
    sim::Pin dout{'B', 12};
    sim::Pin clk{'B', 11};
    sim::Pin cs{'B', 9};
};

// The channels by their A2-A0 bits.
constexpr int channel_y = 1;
constexpr int channel_z1 = 3;
constexpr int channel_z2 = 4;
constexpr int channel_x = 5;

// Control bytes: 12-bit, differential, powered down between conversions.
constexpr std::uint8_t read_x = 0xD0;
constexpr std::uint8_t read_y = 0x90;
constexpr std::uint8_t read_z1 = 0xB0;
constexpr std::uint8_t read_z2 = 0xC0;

constexpr std::uint16_t full_scale = 0x0FFF;

enum class Violation_kind : std::uint8_t {
    clock,       // DCLK high or low under 200 ns
    data_setup,  // DIN changed under 100 ns before a rising edge, or as it rose
    chip_select, // CS high while a control byte came in or the result was going out
};

struct Violation {
    std::uint64_t cycle; // the board's cycle of the edge at fault
    Violation_kind kind;
    std::string what; // "DCLK low 0.125 us, under 0.200 us"
};

// "cycle 1234: DCLK low 0.125 us, under 0.200 us".
std::string describe(const Violation& violation);

// A control byte as the converter took it.
struct Conversion {
    std::uint64_t cycle; // of the rising edge that clocked in its last bit
    std::uint8_t control;
    int channel;       // A2-A0
    int bits;          // 12, or 8 in 8-bit mode
    bool single_ended; // SER/DFR
    int power_down;    // PD1-PD0
    bool pen_down;
    std::uint16_t result; // the value shifted out (8 bits in 8-bit mode)
    bool completed;       // every bit went out before CS rose
};

// The pen down over a span of time at a position.
struct Touch {
    double from_us;
    double until_us; // not included
    std::uint16_t x;
    std::uint16_t y;
};

class Touch_adc : public sim::Pin_device {
  public:
    // Throws std::invalid_argument when two of the pins are the same.
    explicit Touch_adc(Wiring wiring = {});

    void attach(sim::Board& board);
    void detach();
    const Wiring& wiring() const { return wiring_; }

    // The steady pen state and position (samples of 0-4095; higher bits are dropped).
    void set_pen(bool down) { pen_down_ = down; }
    bool pen() const { return pen_down_; }
    void set_position(std::uint16_t x, std::uint16_t y);
    // The pressure samples the pen gives (Z1 400, Z2 3000 unless set).
    void set_pressure(std::uint16_t z1, std::uint16_t z2);
    // The sample of a channel other than X, Y, Z1 and Z2.
    void set_sample(int channel, std::uint16_t sample);
    // A touch of the timeline; touches are looked up in the order added.
    void add_touch(const Touch& touch) { touches_.push_back(touch); }
    void add_touch(double from_us, double until_us, std::uint16_t x, std::uint16_t y) {
        add_touch({from_us, until_us, x, y});
    }
    // The sample the channel gives at a time, with the pen as it is then.
    std::uint16_t sample_at(int channel, double us) const;

    const std::vector<Conversion>& conversions() const { return conversions_; }
    const std::vector<Violation>& violations() const { return violations_; }
    std::string violation_report() const;

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    enum class State : std::uint8_t { idle, control, output };

    double time_of(std::uint64_t cycle) const { return board_->us_of(cycle); }
    // The pen at a time, and where it is when down.
    bool pen_at(double us, std::uint16_t& x, std::uint16_t& y) const;
    void rising(std::uint64_t cycle);
    void falling(std::uint64_t cycle);
    void chip_select(std::uint64_t cycle, bool low);
    void put_out(std::uint64_t cycle, bool level);
    void violation(Violation_kind kind, std::uint64_t cycle, std::string what);

    Wiring wiring_;
    sim::Board* board_ = nullptr;

    bool pen_down_ = false;
    std::uint16_t x_ = 0, y_ = 0, z1_ = 400, z2_ = 3000;
    std::array<std::uint16_t, 8> samples_{};
    std::vector<Touch> touches_;

    // The lines as the model last saw them.
    bool selected_ = false; // CS low
    bool clk_ = false;
    double clk_changed_us_ = -1e12;
    bool din_ = false, din_before_ = false;
    double din_changed_us_ = -1e12;

    // The transfer under way.
    State state_ = State::idle;
    std::uint8_t control_ = 0;
    int control_bits_ = 0;
    int falling_edges_ = 0; // since the control byte came in
    std::size_t conversion_ = 0;
    bool in_phase_ = false; // a clock edge was seen with CS low: the phase check applies

    std::vector<Conversion> conversions_;
    std::vector<Violation> violations_;
};

} // namespace touch_adc
