#pragma once
// UART 1 or 2 on its registers (UxMODE, UxSTA, UxTXREG, UxRXREG, UxBRG).

#include "tools/sim/Peripheral.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace sim {

class Machine;

class Uart : public Peripheral {
  public:
    Uart(Machine& machine, int number);
    int number() const { return number_; }
    void map_registers();

    void reset() override;
    std::uint16_t read(std::uint16_t address) override;
    std::uint16_t peek(std::uint16_t address) override;
    void write(std::uint16_t address, std::uint16_t value) override;

    // Every byte the program wrote to UxTXREG, in order.
    const std::string& output() const { return output_; }
    // Bytes waiting for the program at once, whatever the UART's settings.
    void set_input(std::string_view bytes) { input_.assign(bytes.begin(), bytes.end()); }

  private:
    std::uint16_t base() const { return static_cast<std::uint16_t>(0x0220 + 0x10 * (number_ - 1)); }

    Machine& machine_;
    int number_;
    std::uint16_t mode_ = 0, sta_ = 0, brg_ = 0;
    std::string output_;
    std::deque<std::uint8_t> input_;
};

} // namespace sim
