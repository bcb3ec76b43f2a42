#pragma once
// One line driven through a script of levels in time, as a signal source on a pin: a receiver's
// output, a sensor's pulse train. The board keeps one pending drive a pin, so each step, once
// it has run, schedules the one after it.
//
//   line_script::Line_script ir({'A', 0});
//   ir.drive_at(0, sim::Drive::high);       // microseconds on the board's clock
//   ir.drive_at(1000, sim::Drive::low);
//   ir.attach(machine.board());
//
// A machine reset starts the script again from its beginning.

#include "tools/sim/Board.h"

#include <cstdint>
#include <vector>

namespace line_script {

class Line_script : public sim::Pin_device {
  public:
    explicit Line_script(sim::Pin pin) : pin_(pin) {}

    // Attached to the board; the drive due now is put on the line, the next one scheduled.
    void attach(sim::Board& board);
    void detach();
    sim::Pin pin() const { return pin_; }

    // A step of the script, in any order: from us on, the line is driven so (steps at the same
    // time: the last added counts).
    void drive_at(double us, sim::Drive drive);
    // The drive of the script at a time.
    sim::Drive drive_of(double us) const;

    void on_reset(sim::Board& board) override;
    void on_change(sim::Board& board, const sim::Pin_change& change) override;

  private:
    struct Step {
        double us;
        sim::Drive drive;
        std::uint64_t cycle;
    };
    void plan();
    void place();

    sim::Pin pin_;
    sim::Board* board_ = nullptr;
    std::vector<Step> steps_;
    std::vector<Step> planned_; // the steps that change the drive, in time order
    std::size_t next_ = 0;
    bool placing_ = false;
};

} // namespace line_script
