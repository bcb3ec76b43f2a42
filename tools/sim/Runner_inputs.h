#pragma once
// What pic24sim puts on the board from its command line: levels on pins at cycles (--pin),
// voltages on analog inputs (--adc), I2C devices on a bus (--i2c), and the device an image was
// built for when --device is not given.

#include "tools/common/Hex_file.h"
#include "tools/common/Object_file.h"
#include "tools/sim/I2c_devices.h"
#include "tools/sim/Peripheral.h"
#include "tools/sim/Sim_device.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class Machine;

// A decimal or 0x-hexadecimal number of the command line, all of the text.
std::optional<std::uint64_t> number(std::string_view text);
// The value in upper-case hexadecimal, at least digits long.
std::string hex(std::uint32_t value, int digits);

// "RA0".."RA4", "RB0".."RB15", any letter case.
std::optional<Pin> pin_named(std::string_view name);
std::string pin_name(Pin pin);

// --pin <pin>=<0|1>[@<cycle>]: the level from the cycle on (from the start without one).
struct Pin_setting {
    Pin pin;
    bool level = false;
    std::uint64_t cycle = 0;
};
std::optional<Pin_setting> parse_pin_setting(std::string_view text);

// The settings' levels driven on their pins, each from its cycle: high or low as a push-pull
// source does (against the part's own drive it is a contention). Starts when attached; a
// RESET instruction keeps the levels already given and the later ones keep their cycles.
class Pin_script : public Pin_device, public Peripheral {
  public:
    explicit Pin_script(std::vector<Pin_setting> settings);
    void attach(Board& board);

    void on_reset(Board& board) override;
    void on_event(int tag, std::uint64_t cycle) override;
    // Not a module on the registers.
    void reset() override {}
    std::uint16_t read(std::uint16_t) override { return 0; }
    std::uint16_t peek(std::uint16_t) override { return 0; }
    void write(std::uint16_t, std::uint16_t) override {}

  private:
    void apply_due(std::uint64_t cycle);
    void schedule_next();

    std::vector<Pin_setting> settings_; // by cycle, in the order given within a cycle
    std::size_t next_ = 0;              // the first not applied yet
    Board* board_ = nullptr;
};

// --adc AN<n>=<volts>, and --vref: volts as millivolts, rounded to the microvolt so that a
// decimal such as 1.65 is the 1650 mV it names.
struct Adc_setting {
    int channel = 0;
    double millivolts = 0;
};
std::optional<double> parse_millivolts(std::string_view volts);
std::optional<Adc_setting> parse_adc_setting(std::string_view text);

// --i2c <address>:<model>[@<SCL>,<SDA>][=<value>]: model eeprom24c256 (at 0x50..0x57, the
// value a file of its first bytes) or rtc (at 0x68, the value its time
// "YYYY-MM-DDTHH:MM:SS", a space for the T taken too).
// The pins are I2C1's, SCL1 RB8 and SDA1 RB9, unless given.
struct I2c_setting {
    std::uint8_t address = 0;
    std::string model;
    Pin scl{'B', 8}, sda{'B', 9};
    std::string value;
};
// nullopt with error set when the text is not one.
std::optional<I2c_setting> parse_i2c_setting(std::string_view text, std::string& error);

// The devices of the --i2c settings, made and attached; their state shown at the end.
class I2c_bench {
  public:
    // False with error set when a file cannot be read or two devices share an address on
    // the same lines.
    bool add(const I2c_setting& setting, std::string& error);
    void attach(Board& board);
    // --i2c-dump <address>:<start>:<length> of an EEPROM's memory: "i2c 0x50 0x0000: FF FF".
    // False when no EEPROM is at the address.
    bool has_eeprom(std::uint8_t address) const;
    std::string memory_line(std::uint8_t address, std::uint32_t start, std::uint32_t length) const;
    // "i2c 0x68 rtc 2026-12-28 15:30:02", one a clock, at the cycle.
    std::vector<std::string> clock_lines(std::uint64_t cycle) const;

  private:
    struct Eeprom {
        I2c_setting setting;
        std::unique_ptr<Eeprom_24lc256> device;
    };
    struct Rtc {
        I2c_setting setting;
        std::unique_ptr<Rtc_ds1307> device;
    };
    std::vector<Eeprom> eeproms_;
    std::vector<Rtc> clocks_;
    std::vector<I2c_setting> taken_;
};

// The device a linked image names (by its name, else by its family); nullptr when it names
// none the simulator knows.
const Device* image_device(const coff::Object& image);
// The device a HEX file's contents can only be for: the 24FJ64GA002 holds its configuration
// words at the top of its flash, the others in their own space from 0xF80000 and flash beyond
// the 24FJ64GA002's. candidates says what is left open: the one device, or (for an image that
// shows neither) every device, or the 24HJ128GP502 and 33FJ128GP802 (which these tell apart
// by nothing: the same flash and configuration space).
struct Hex_guess {
    const Device* device = nullptr; // the one the contents decide, else nullptr
    std::vector<const Device*> candidates;
};
Hex_guess hex_device(const coff::Hex_bytes& bytes);

} // namespace sim
