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
