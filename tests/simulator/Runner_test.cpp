// The pic24sim runner as people and scripts call it: its output lines, exactly, and its exit
// statuses, for a linked image and for the HEX file made from it.

#include "Sim_fixture.h"
#include "support/Temp_folder.h"
#include "tools/common/Hex_file.h"
#include "tools/sim/Sim_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace {

struct Program_output {
    int status = -1;
    std::string out;
};

Program_output run_runner(const std::string& arguments) {
    Program_output result;
    FILE* pipe =
        popen((std::string(PIC24SIM_PATH) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SimRunner : public ::testing::Test {
  protected:
    Temp_folder folder_{"pic24sim"};

    std::string write_image(const Lines& body, const std::string& name = "prog") {
        Lines text = {" .text", " .global __reset", "__reset:"};
        text.insert(text.end(), body.begin(), body.end());
        text.insert(text.end(), {" .section .nbss, bss", " .global counter", "counter: .space 4"});
        const coff::Object image = link_program(text, "24FJ64GA002");
        const std::string path = folder_.path().string() + "/" + name + ".cof";
        std::string error;
        EXPECT_TRUE(coff::write_object_file(path, image, error)) << error;
        EXPECT_TRUE(
            coff::write_hex_file(folder_.path().string() + "/" + name + ".hex", image, error))
            << error;
        return path;
    }
};

TEST_F(SimRunner, PrintsTheFinalStateInItsFixedForm) {
    const std::string cof = write_image({" mov #0x1234, w0", " mov w0, counter", " mov #'O', w1",
                                         " mov w1, 0x0224", " mov #'k', w1", " mov w1, 0x0224",
                                         " mov #7, w1", " mov w1, 0x0224", " setm w15", " clr w15",
                                         " mov #0x800, w15", " sub w0, w0, w2", "done: bra done"});
    const Program_output r = run_runner("--device 24FJ64GA002 --dump 0x0000:4 --sym COUNTER "
                                        "--sym counter:3 " +
                                        cof);
    EXPECT_EQ(r.status, 0);
    const std::string expected =
        "stop: self-loop at 0x000218\n"
        "cycles: 14\n"
        "W0=0x1234 W1=0x0007 W2=0x0000 W3=0x0000 W4=0x0000 W5=0x0000 W6=0x0000 W7=0x0000 "
        "W8=0x0000 W9=0x0000 W10=0x0000 W11=0x0000 W12=0x0000 W13=0x0000 W14=0x0000 "
        "W15=0x0800\n"
        "SR=0x0103 C=1 Z=1 OV=0 N=0 DC=1\n"
        "uart1: Ok\\x07\n"
        "mem 0x0000: 34 12 07 00\n"
        "mem 0x0800: 34 12\n"
        "mem 0x0800: 34 12 00\n";
    EXPECT_EQ(r.out, expected);
    // The HEX file runs the same (no symbols: --sym cannot be used with it).
    const std::string hex = cof.substr(0, cof.size() - 4) + ".hex";
    const Program_output h = run_runner("--dump 0x0000:4 " + hex);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.substr(0, h.out.find("mem ")), expected.substr(0, expected.find("mem ")));
}

TEST_F(SimRunner, TrapsCycleLimitsAndLabelsGiveTheirStopLines) {
    const std::string trap =
        write_image({" mov #0x0901, w1", " mov [w1], w0", "done: bra done"}, "trap");
    Program_output r = run_runner(trap);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: trap address-error at 0x000202");

    const std::string handled =
        write_image({" mov #0x0901, w1", " mov [w1], w0", "done: bra done",
                     " .global __AddressError", "__AddressError: bclr 0x0080, #3", " retfie"},
                    "handled");
    r = run_runner(handled);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: self-loop at 0x000204");
    r = run_runner("--stop-on-trap " + handled);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: trap address-error at 0x000202");

    const std::string loop =
        write_image({"spin: inc w0, w0", " bra spin", "there: nop", "done: bra done"}, "loop");
    r = run_runner("--max-cycles 50 " + loop);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: cycle-limit at 0x000200");

    const std::string label = write_image({" nop", "There: nop", "done: bra done"}, "label");
    r = run_runner("--until there " + label);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: label there at 0x000202");

    const std::string echo = write_image({" mov 0x0226, w0", " mov w0, 0x0224", " mov 0x0226, w0",
                                          " mov w0, 0x0224", "done: bra done"},
                                         "echo");
    r = run_runner("--uart-in 'hi' " + echo);
    EXPECT_NE(r.out.find("\nuart1: hi\n"), std::string::npos) << r.out;
}

TEST_F(SimRunner, ShowsTheUartsFramesAndThePinsTraffic) {
    // UART 1 at 16 cycles a bit (BRGH, BRG 3) on RB7: it sends 'A', then echoes the byte it
    // receives and waits until the echo has left.
    const std::string cof =
        write_image({" mov #0x8008, w0", " mov w0, 0x0220", " mov #3, w0", " mov w0, 0x0228",
                     " mov #0x0300, w0", " mov w0, 0x06C6", " bset 0x0222, #10", " mov #'A', w0",
                     " mov w0, 0x0224", "rx: btss 0x0222, #0", " bra rx", " mov 0x0226, w0",
                     " mov w0, 0x0224", "tx: btss 0x0222, #8", " bra tx", "done: bra done"},
                    "echo");
    // At 8 MHz (4 MHz instruction clock) 250000 baud is the UART's own 16 cycles a bit; the
    // byte starts at cycle 400, after 'A' has gone.
    const Program_output r = run_runner("--xtal 8 --pins --uart-rx 1:250000@400:Z " + cof);
    EXPECT_EQ(r.status, 0) << r.out;
    // Cycles: the GOTO at reset 2, then one an instruction: UTXEN at 9 gives the UART the pin
    // (idle high), 'A' is written at 11 and starts at once; 'Z' ends at 560 and the polling
    // loop echoes it at 564.
    const std::string frames = "uart1: AZ\n"
                               "uart1 frame 0x41 start 11 bit 16\n"
                               "uart1 frame 0x5A start 564 bit 16\n";
    EXPECT_NE(r.out.find(frames), std::string::npos) << r.out;
    // RB7: 'A' is 0x41 and 'Z' 0x5A, least significant bit first after the start bit, each
    // change at its bit's edge; the line stays high after the last stop bit.
    const std::string pins = "pin 9 RB7 1\n"
                             "pin 11 RB7 0\n"
                             "pin 27 RB7 1\n"
                             "pin 43 RB7 0\n"
                             "pin 123 RB7 1\n"
                             "pin 139 RB7 0\n"
                             "pin 155 RB7 1\n"
                             "pin 564 RB7 0\n"
                             "pin 596 RB7 1\n"
                             "pin 612 RB7 0\n"
                             "pin 628 RB7 1\n"
                             "pin 660 RB7 0\n"
                             "pin 676 RB7 1\n"
                             "pin 692 RB7 0\n"
                             "pin 708 RB7 1\n";
    EXPECT_NE(r.out.find(pins), std::string::npos) << r.out;
    // Bad values of the new options.
    for (const char* bad :
         {"--uart-rx 3:9600:x", "--uart-rx 1:fast:x", "--uart-rx 1:9600", "--uart-rx '1:9600:\\q'",
          "--uart-rx '1:9600:\\x4'", "--uart-rx 1:9600@soon:x", "--xtal 0", "--xtal many"})
        EXPECT_EQ(run_runner(std::string(bad) + " " + cof).status, 2) << bad;
    // Escapes give the bytes they name.
    const Program_output escaped = run_runner("--uart-rx '1:250000@400:\\x0D' " + cof);
    EXPECT_NE(escaped.out.find("uart1: A\\x0D\n"), std::string::npos) << escaped.out;
}

TEST_F(SimRunner, BadArgumentsAndUnreadableFilesExitWithTwo) {
    const std::string cof = write_image({"done: bra done"});
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--device", "18F452", cof},
        {"--max-cycles", "many", cof},
        {"--dump", "0x800", cof},
        {"--sym", "nosuch", cof},
        {"--until", "nowhere", cof},
        {"--frobnicate", cof},
        {folder_.path().string() + "/missing.cof"},
        {cof, cof},
    };
    for (const auto& args : bad) {
        std::ostringstream out, err;
        EXPECT_EQ(sim::run_pic24sim(args, out, err), 2) << ::testing::PrintToString(args);
        EXPECT_EQ(out.str(), "") << ::testing::PrintToString(args);
        EXPECT_NE(err.str(), "") << ::testing::PrintToString(args);
    }
}

} // namespace
