// The pic24sim runner as people and scripts call it: its output lines, exactly, and its exit
// statuses, for a linked image and for the HEX file made from it; its conventions (help,
// version, the device read from the image, its warnings) and the inputs it drives, run
// in-process.

#include "Sim_fixture.h"
#include "platform/Command_request.h"
#include "support/Temp_folder.h"
#include "tools/common/Hex_file.h"
#include "tools/sim/Sim_runner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

// What one run of the program in its own process gave. The status stays -1 when the pipe could not
// be opened or the process did not exit normally, so it can match none of the statuses 0, 1 and 2
// that the tests expect.
struct Program_output {
    int status = -1;
    std::string out;
};

// The arguments go to a shell as one string, so a value with a backslash needs its own single
// quotes, as the bad escapes below have. The call returns when the program has ended and its
// output has been read to the end.
Program_output run_runner(const std::string& arguments) {
    Program_output result;
    // Standard error is dropped here; the tests that check warnings and messages go through
    // run_in_process instead, which keeps both streams.
    FILE* pipe =
        popen((std::string(PIC24SIM_PATH) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    // The pipe is read until fread gives 0, before pclose: closing it with output still to come
    // could end the program with a broken pipe and change its status.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        result.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, so the code has to be taken out of it; an end
    // other than a normal exit gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Runs the built program through run_runner, as a user would. Each test gets a fresh fixture and
// so its own folder, where its images are written.
class SimRunner : public ::testing::Test {
  protected:
    Temp_folder folder_{"pic24sim"};

    // Links the body behind __reset, with four bytes of RAM named counter, and writes the image
    // twice: as name.cof, whose path is returned, and as name.hex beside it. An image written
    // later under the same name replaces both, so a test with several images names them. The code
    // starts at 0x000200, two address units an instruction, which the stop addresses in the tests
    // rest on.
    std::string write_image(const Lines& body, const std::string& name = "prog") {
        Lines text = {" .text", " .global __reset", "__reset:"};
        text.insert(text.end(), body.begin(), body.end());
        text.insert(text.end(), {" .section .nbss, bss", " .global counter", "counter: .space 4"});
        const coff::Object image = link_program(text, "24FJ64GA002");
        const std::string path = folder_.path().string() + "/" + name + ".cof";
        std::string error;
        // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
        // void.
        EXPECT_TRUE(coff::write_object_file(path, image, error)) << error;
        EXPECT_TRUE(
            coff::write_hex_file(folder_.path().string() + "/" + name + ".hex", image, error))
            << error;
        return path;
    }
};

// Twelve instructions lie before done, so it is at 0x200 + 12 x 2 = 0x218, and the GOTO at reset
// adds 2 cycles to their 12: 14 in all. The SUB of W0 from itself gives zero with no borrow, which
// sets Z, C and DC: 0x0103. Any instruction added to the body moves both the address and the
// count.
TEST_F(SimRunner, PrintsTheFinalStateInItsFixedForm) {
    const std::string cof = write_image({" mov #0x1234, w0", " mov w0, counter", " mov #'O', w1",
                                         " mov w1, 0x0224", " mov #'k', w1", " mov w1, 0x0224",
                                         " mov #7, w1", " mov w1, 0x0224", " setm w15", " clr w15",
                                         " mov #0x800, w15", " sub w0, w0, w2", "done: bra done"});
    // The dump of address 0 shows W0 and W1, as the working registers are the first words of data
    // memory, low byte first. The symbol is found whatever the case of its letters; without a size
    // two bytes are shown, with :3 three. The lines come in the order of the options.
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
    // Only the part before the first mem line is compared, as the symbols' lines cannot be there:
    // the stop, the cycles, the registers, the flags and the UART's text must all be the same.
    const Program_output h = run_runner("--dump 0x0000:4 " + hex);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.substr(0, h.out.find("mem ")), expected.substr(0, expected.find("mem ")));
}

// A self-loop or the label asked for is a good end, status 0; a trap that stops the run or the
// cycle limit gives 1. Only the first line of the output is compared in these cases.
TEST_F(SimRunner, TrapsCycleLimitsAndLabelsGiveTheirStopLines) {
    // The word read at the odd address 0x0901 is the second instruction, at 0x202. With no handler
    // in the image the trap ends the run there.
    const std::string trap =
        write_image({" mov #0x0901, w1", " mov [w1], w0", "done: bra done"}, "trap");
    Program_output r = run_runner(trap);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: trap address-error at 0x000202");

    // The handler clears the address error flag, bit 3 of 0x0080, before RETFIE; left set, it
    // would raise the trap again. The program then goes on to done at 0x204. With --stop-on-trap
    // the same image stops at the trap although it has a handler.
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

    // Two instructions make this loop, so it is not taken for a self-loop. The GOTO takes 2 cycles
    // and each pass 3 (INC 1, the taken BRA 2): 2 + 16 x 3 = 50, so the limit falls exactly at the
    // start of a pass, at 0x200.
    const std::string loop =
        write_image({"spin: inc w0, w0", " bra spin", "there: nop", "done: bra done"}, "loop");
    r = run_runner("--max-cycles 50 " + loop);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: cycle-limit at 0x000200");

    // The label is written There and asked for as there: case does not matter. The run stops on
    // reaching it, at 0x202, after the first NOP and before the second.
    const std::string label = write_image({" nop", "There: nop", "done: bra done"}, "label");
    r = run_runner("--until there " + label);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "stop: label there at 0x000202");

    // The program neither sets up UART 1 nor waits for a byte, so the input must be there from the
    // first read on: the first read of 0x0226 takes h, the second i.
    const std::string echo = write_image({" mov 0x0226, w0", " mov w0, 0x0224", " mov 0x0226, w0",
                                          " mov w0, 0x0224", "done: bra done"},
                                         "echo");
    r = run_runner("--uart-in 'hi' " + echo);
    EXPECT_NE(r.out.find("\nuart1: hi\n"), std::string::npos) << r.out;
}

// The run ends as soon as done is reached, so the wait on bit 8 of 0x0222 has to come before it:
// it keeps the run going until the echo's last edge has been recorded.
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
    // Status 0 also shows that the byte came: without it the program would stay in its rx loop
    // until the cycle limit, which gives 1.
    EXPECT_EQ(r.status, 0) << r.out;
    // Cycles: the GOTO at reset 2, then one an instruction: UTXEN at 9 gives the UART the pin
    // (idle high), 'A' is written at 11 and starts at once; 'Z' ends at 560 and the polling
    // loop echoes it at 564.
    const std::string frames = "uart1: AZ\n"
                               "uart1 frame 0x41 start 11 bit 16\n"
                               "uart1 frame 0x5A start 564 bit 16\n";
    // The three lines are searched for as one string, so they must follow each other in this order
    // with nothing between.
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
    // A line appears only where the level changes. For Z the start bit falls at 564 and bit n
    // begins at 564 + 16 x (n + 1): bit 1 rises at 596, bits 3 and 4 are both 1 and give the one
    // line at 628, and the stop bit rises at 564 + 16 x 9 = 708.
    EXPECT_NE(r.out.find(pins), std::string::npos) << r.out;
    // Bad values of the new options.
    for (const char* bad :
         {"--uart-rx 3:9600:x", "--uart-rx 1:fast:x", "--uart-rx 1:9600", "--uart-rx '1:9600:\\q'",
          "--uart-rx '1:9600:\\x4'", "--uart-rx 1:9600@soon:x", "--xtal 0", "--xtal many"})
        EXPECT_EQ(run_runner(std::string(bad) + " " + cof).status, 2) << bad;
    // Escapes give the bytes they name.
    const Program_output escaped = run_runner("--uart-rx '1:250000@400:\\x0D' " + cof);
    // The escape goes in as one byte, 13, and the UART line shows it as an escape again because it
    // is not printable.
    EXPECT_NE(escaped.out.find("uart1: A\\x0D\n"), std::string::npos) << escaped.out;
}

// Run in-process, as the message on the error stream is checked too.
TEST_F(SimRunner, BadArgumentsAndUnreadableFilesExitWithTwo) {
    // A valid image, so that in the rows that use it the fault lies in the other arguments.
    const std::string cof = write_image({"done: bra done"});
    // The empty row has no image at all and the last has two. The others have one fault each: an
    // unknown device, a count that is no number, a dump without its length, a name or label the
    // image does not hold, an unknown option, a file that does not exist.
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
        // Nothing may reach the output, even for a symbol or label that can only be looked up once
        // the image is loaded: the arguments are all settled before the first result line is
        // printed.
        EXPECT_EQ(out.str(), "") << ::testing::PrintToString(args);
        EXPECT_NE(err.str(), "") << ::testing::PrintToString(args);
    }
}

// In-process runs: the exit status and both streams.
struct Runner_result {
    int status = -1;
    std::string out, err;
};

// The arguments exclude the program's name and pass through no shell, so a value with a space in
// it, such as a date and time, is one string and needs no quotes.
Runner_result run_in_process(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Runner_result r;
    r.status = sim::run_pic24sim(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The search goes on one character after each match, so matches that overlap all count: "aa" is
// found twice in "aaa".
int occurrences_in(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Calls the runner's function directly, which lets the tests compare both streams. Linking and
// writing are separate steps here, so a test can change the linked object or add words to its HEX
// file before the runner reads it.
class SimRunnerInProcess : public ::testing::Test {
  protected:
    Temp_folder folder_{"pic24sim_in_process"};

    std::string path(const std::string& name) const { return folder_.path().string() + "/" + name; }
    // The tail follows the body because it may switch to another section: instructions placed
    // after such a line would no longer be in .text. Unlike write_image, it adds no variable of
    // its own.
    coff::Object image_of(const Lines& body, const std::string& device,
                          const Lines& tail = {}) const {
        Lines text = {" .text", " .global __reset", "__reset:"};
        text.insert(text.end(), body.begin(), body.end());
        text.insert(text.end(), tail.begin(), tail.end());
        return link_program(text, device);
    }
    std::string write_cof(const coff::Object& image, const std::string& name) const {
        std::string error;
        EXPECT_TRUE(coff::write_object_file(path(name), image, error)) << error;
        return path(name);
    }
    // The image's HEX file with extra program words (configuration words) at their addresses.
    std::string write_hex(const coff::Object& image, const std::string& name,
                          const std::vector<std::uint32_t>& extra_words = {}) const {
        std::vector<coff::Hex_block> blocks;
        std::string error;
        // Fills the blocks from the image first; the extra words are then added to the same list,
        // so one file holds both.
        EXPECT_TRUE(coff::image_hex_blocks(image, blocks, error)) << error;
        // A HEX file counts bytes, four for each instruction word, while program addresses go up
        // by two a word; hence the doubling: 0xABFC is written at 0x157F8. The word's 24 bits are
        // all ones, and the fourth byte, which the part does not have, is 0.
        for (const std::uint32_t address : extra_words)
            blocks.push_back({2 * address, {0xFF, 0xFF, 0xFF, 0x00}});
        // The stream closes when the function returns, so the file is complete before a test hands
        // its path to the runner.
        std::ofstream file(path(name));
        for (const std::string& line : coff::hex_lines(blocks)) file << line << "\n";
        return path(name);
    }
};

// Help and version are answers, on the output with status 0; an unknown option is an error, on the
// error stream with status 2.
TEST_F(SimRunnerInProcess, HelpVersionAndUnknownOptionsFollowTheToolsConventions) {
    Runner_result r = run_in_process({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.starts_with("usage: pic24sim [options] <image.cof or .hex>\n")) << r.out;
    // The cycle limit's default is stated, and every option is named.
    EXPECT_NE(r.out.find("the cycle limit (default 10000000"), std::string::npos) << r.out;
    // The two spaces before the name and the one after it make each option count by itself: the
    // line for --pins cannot stand for --pin, nor --i2c-dump for --i2c.
    for (const char* option :
         {"--device", "--max-cycles", "--until", "--stop-on-trap", "--xtal", "--uart-in",
          "--uart-rx", "--pin", "--adc", "--vref", "--i2c", "--i2c-dump", "--pins",
          "--quiet-frames", "--dump", "--sym", "--help", "--version"})
        EXPECT_NE(r.out.find("  " + std::string(option) + " "), std::string::npos) << option;

    // The same line as lodrel's: the program's name and the release.
    r = run_in_process({"--version", "ignored.cof"});
    // The file named after --version does not exist, so status 0 shows that the version is given
    // without opening an image.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("pic24sim ") + ZENT_RELEASE_VERSION + "\n");

    r = run_in_process({"--frobnicate", "x.cof"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // x.cof does not exist either; the message must be about the option, and it must point to
    // --help.
    EXPECT_NE(r.err.find("pic24sim: unknown option: --frobnicate\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
}

// The program shows the part it runs on: RAM at 0x3000 only on the 33FJ128GP802 (W1), I2C2's
// transmit register (0x00FF at reset) only on the 24FJ64GA002 (W2).
TEST_F(SimRunnerInProcess, RunsAsTheDeviceTheImageWasBuiltForAndWarnsWhenItCannotTell) {
    // A write to 0x3000 where the part has no RAM is lost without stopping the run, and the read
    // after it gives 0.
    const Lines body = {" mov #0x1234, w0", " mov w0, 0x3000", " mov 0x3000, w1", " mov 0x0212, w2",
                        "done: bra done"};
    // The pair of values differs for each of the three devices, so one search in the register line
    // tells which of them ran. A device used as runs_as below needs a row here, as at() throws
    // without one.
    const std::map<std::string, std::string> shows = {
        {"24FJ64GA002", "W1=0x0000 W2=0x00FF"},
        {"24HJ128GP502", "W1=0x0000 W2=0x0000"},
        {"33FJ128GP802", "W1=0x1234 W2=0x0000"},
    };
    const coff::Object f = image_of(body, "24FJ64GA002");
    const coff::Object h = image_of(body, "24HJ128GP502");
    const coff::Object d = image_of(body, "33FJ128GP802");
    const std::string f_cof = write_cof(f, "f.cof"), h_cof = write_cof(h, "h.cof"),
                      d_cof = write_cof(d, "d.cof");
    // The 24FJ64GA002 keeps its configuration words at the top of its flash; the others in
    // their own space at 0xF80000.
    const std::string f_hex = write_hex(f, "f.hex", {0xABFC, 0xABFE});
    // Both parts with configuration words at 0xF80000 look the same in a HEX file, so this image
    // stays in doubt between two devices.
    const std::string h_hex = write_hex(h, "h.hex", {0xF80000, 0xF80002});
    // With no configuration words added, the file gives no sign of its device.
    const std::string plain_hex = write_hex(f, "plain.hex");
    // A part of the family the simulator does not know runs as the one it knows.
    coff::Object unknown = f;
    // Only the name in the object changes; the code is still what was linked for the 24FJ64GA002.
    unknown.device = "24FJ32GA002";
    const std::string unknown_cof = write_cof(unknown, "unknown.cof");
    struct Case {
        std::vector<std::string> args;
        const char* runs_as;
        const char* warning; // "" for none
    };
    // The device given with --device decides, with or without its dsPIC prefix, and draws a
    // warning only when the image names or shows another one. It settles the doubt about h_hex and
    // plain_hex, so those rows have no warning. Without the option, the part in the image is used,
    // or the fallback the warning states.
    const std::vector<Case> cases = {
        {{f_cof}, "24FJ64GA002", ""},
        {{h_cof}, "24HJ128GP502", ""},
        {{d_cof}, "33FJ128GP802", ""},
        {{"--device", "33FJ128GP802", d_cof}, "33FJ128GP802", ""},
        {{"--device", "dsPIC33FJ128GP802", f_cof},
         "33FJ128GP802",
         "the image was built for 24FJ64GA002; running as 33FJ128GP802"},
        {{f_hex}, "24FJ64GA002", ""},
        {{"--device", "24HJ128GP502", f_hex},
         "24HJ128GP502",
         "the image was built for 24FJ64GA002; running as 24HJ128GP502"},
        {{h_hex},
         "33FJ128GP802",
         "the image may be for 24HJ128GP502 or 33FJ128GP802; running as 33FJ128GP802 (give "
         "--device)"},
        {{"--device", "24HJ128GP502", h_hex}, "24HJ128GP502", ""},
        {{plain_hex},
         "33FJ128GP802",
         "the image does not show which device it was built for; running as 33FJ128GP802 "
         "(give --device)"},
        {{"--device", "24FJ64GA002", plain_hex}, "24FJ64GA002", ""},
        {{unknown_cof},
         "24FJ64GA002",
         "the image was built for 24FJ32GA002; running as 24FJ64GA002"},
        {{"--device", "33FJ128GP802", unknown_cof},
         "33FJ128GP802",
         "the image was built for 24FJ32GA002; running as 33FJ128GP802"},
    };
    for (const Case& c : cases) {
        const Runner_result r = run_in_process(c.args);
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(shows.at(c.runs_as)), std::string::npos) << r.out;
        // The whole error stream is compared, so one more warning would fail too. The warning
        // names the image by its path, taken from the last argument: the image must stay last in
        // each row.
        if (*c.warning == '\0')
            EXPECT_EQ(r.err, "");
        else
            EXPECT_EQ(r.err, "pic24sim: warning: " + c.args.back() + ": " + c.warning + "\n");
    }
}

TEST_F(SimRunnerInProcess, StatesTheCycleLimitAndQuietsTheFrameLines) {
    const std::string loop = write_cof(
        image_of({"spin: inc w0, w0", " bra spin", "done: bra done"}, "24FJ64GA002"), "loop.cof");
    // One row gives a limit and one leaves it out, so that the message must state the limit in
    // force, the default included.
    for (const auto& [args, limit] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--max-cycles", "50", loop}, "50"}, {{loop}, "10000000"}}) {
        const Runner_result r = run_in_process(args);
        EXPECT_EQ(r.status, 1);
        // The last digit is left open, because the limit may fall on either instruction of the
        // loop, at 0x200 or 0x202.
        EXPECT_TRUE(r.out.starts_with("stop: cycle-limit at 0x00020")) << r.out;
        EXPECT_EQ(r.err, "stopped at the cycle limit of " + limit +
                             " cycles: give --max-cycles for a longer run\n");
    }

    // UART 1 at 16 cycles a bit on RB7 sends "Hi".
    const std::string send =
        write_cof(image_of({" mov #0x8008, w0", " mov w0, 0x0220", " mov #3, w0", " mov w0, 0x0228",
                            " mov #0x0300, w0", " mov w0, 0x06C6", " bset 0x0222, #10",
                            " mov #'H', w0", " mov w0, 0x0224", " mov #'i', w0", " mov w0, 0x0224",
                            "tx: btss 0x0222, #8", " bra tx", "done: bra done"},
                           "24FJ64GA002"),
                  "send.cof");
    // The i is written two cycles after the H and waits in the transmit buffer. Bit 8 of 0x0222 is
    // set only when buffer and shift register are both empty, so the run lasts until both frames
    // are out.
    Runner_result r = run_in_process({send});
    EXPECT_EQ(occurrences_in(r.out, "uart1 frame 0x"), 2) << r.out;
    r = run_in_process({"--quiet-frames", send});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\nuart1: Hi\n"), std::string::npos) << r.out;
    // The word must not occur anywhere in the output, while the text line above still has to be
    // there.
    EXPECT_EQ(r.out.find("frame"), std::string::npos) << r.out;
}

// UARTEN and UTXEN set: bytes sent with no RPORx field holding UxTX draw one warning a UART;
// the text is still shown. Mapped, or written with the transmitter off, they draw none.
TEST_F(SimRunnerInProcess, WarnsOnceWhenAUartSendsWithItsOutputMappedToNoPin) {
    // The UART is enabled (bit 15 of 0x0220) before its transmitter (bit 10 of 0x0222), the order
    // the part needs.
    const Lines start_uart1 = {" mov #0x8008, w0", " mov w0, 0x0220", " mov #3, w0",
                               " mov w0, 0x0228", " bset 0x0222, #10"};
    // The same steps for UART 2, whose registers lie 0x10 higher.
    const Lines start_uart2 = {" mov #0x8008, w0", " mov w0, 0x0230", " mov #3, w0",
                               " mov w0, 0x0238", " bset 0x0232, #10"};
    // 0x06C6 holds two pins' fields: the high byte is RB7's, where 3 selects U1TX, and the low
    // byte RB6's, where 5 selects U2TX. Each of these two pieces writes the whole word, so in one
    // program the later would undo the earlier; the cases use at most one of them.
    const Lines map_rb7_to_u1tx = {" mov #0x0300, w0", " mov w0, 0x06C6"};
    const Lines map_rb6_to_u2tx = {" mov #0x0005, w0", " mov w0, 0x06C6"};
    // Goes last in each program, as it ends in done. When UART 2 was never started, the tx2 loop
    // still ends at once, since its bit 8 is set from reset.
    const Lines send_both = {
        " mov #'a', w0",        " mov w0, 0x0224", " mov #'b', w0",       " mov w0, 0x0224",
        " mov #'c', w0",        " mov w0, 0x0234", "tx: btss 0x0222, #8", " bra tx",
        "tx2: btss 0x0232, #8", " bra tx2",        "done: bra done"};
    const std::string warning1 = "pic24sim: warning: UART1 sent while no pin was mapped to its "
                                 "output (no RPORx field holds U1TX); its text is shown all the "
                                 "same\n";
    const std::string warning2 = "pic24sim: warning: UART2 sent while no pin was mapped to its "
                                 "output (no RPORx field holds U2TX); its text is shown all the "
                                 "same\n";
    struct Case {
        const char* name;
        std::vector<Lines> parts;
        std::string err;
    };
    // With neither mapped, UART 1 sends two bytes and still draws one warning, and UART 1's
    // warning comes before UART 2's.
    const std::vector<Case> cases = {
        {"neither mapped", {start_uart1, start_uart2}, warning1 + warning2},
        {"UART 1 mapped", {start_uart1, start_uart2, map_rb7_to_u1tx}, warning2},
        {"UART 2 mapped", {start_uart1, start_uart2, map_rb6_to_u2tx}, warning1},
        {"UART 2 off", {start_uart1, map_rb7_to_u1tx}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines body;
        for (const Lines& part : c.parts) body.insert(body.end(), part.begin(), part.end());
        body.insert(body.end(), send_both.begin(), send_both.end());
        const Runner_result r =
            run_in_process({write_cof(image_of(body, "24FJ64GA002"), "uart.cof")});
        EXPECT_EQ(r.status, 0);
        // An exact comparison, so the empty string in the last row means no warning at all.
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.out.find("\nuart1: ab\n"), std::string::npos) << r.out;
    }
}

// The variable is _n and the equate N, both reachable as N. If the equate won, the dump would show
// address 3 instead of the variable at 0x0800.
TEST_F(SimRunnerInProcess, SymFindsTheProgramsVariableBeforeAnEquateOfItsName) {
    const std::string cof =
        write_cof(image_of({" mov #0x4321, w0", " mov w0, _n", "done: bra done"}, "24FJ64GA002",
                           {" .equ N, 3", " .equ PORTQ, 0x02CA", " .section .nbss, bss",
                            " .global _n", "_n: .space 2"}),
                  "sym.cof");
    // PORTQ has no variable of its name, so there the equate's value, 0x02CA, serves as the
    // address.
    const Runner_result r = run_in_process({"--sym", "N", "--sym", "n:1", "--sym", "PORTQ", cof});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\nmem 0x0800: 21 43\nmem 0x0800: 21\nmem 0x02CA: 00 00\n"),
              std::string::npos)
        << r.out;
}

TEST_F(SimRunnerInProcess, DrivesPinsAtTheirCyclesAndTheAdcInputs) {
    // A loop of 400 single-cycle instructions: the levels change at their cycles.
    Lines body = {" mov #200, w1", "spin: dec w1, w1", " bra nz, spin", "done: bra done"};
    // The loop's 200 passes of two instructions outlast cycle 250, the last change asked for; a
    // shorter program would end before it.
    const std::string cof = write_cof(image_of(body, "24FJ64GA002"), "pins.cof");
    // The options are deliberately not in the order of their cycles: RA2 at 40 comes last. A level
    // without @ holds from cycle 0, and rb3 means the same pin as RB3.
    Runner_result r = run_in_process({"--pins", "--pin", "RB3=1", "--pin", "rb3=0@100", "--pin",
                                      "RB3=1@250", "--pin", "RA2=1@40", cof});
    EXPECT_EQ(r.status, 0) << r.err;
    // The changes are listed by cycle, whatever the order of the options.
    EXPECT_NE(r.out.find("pin 0 RB3 1\npin 40 RA2 1\npin 100 RB3 0\npin 250 RB3 1\n"),
              std::string::npos)
        << r.out;

    // One conversion of AN1 with the reference VCFG selects (AD1CON2 bits 15:13), the 24F part's
    // 10 bits: SAMP set, cleared after a while (SSRC 000), DONE polled.
    const auto adc_program = [&](std::uint16_t ad1con2) {
        // The value is built from its top digit and three zeros, 0x2000 as "2" and "000". The
        // digit is printed in decimal, so only values from 0x0000 to 0x9000 with nothing below the
        // top digit come out right. Bit 7 of 0x0321 is bit 15 of the word at 0x0320: the converter
        // is switched on after its set-up and before sampling starts. Each call writes over
        // adc.cof, so an image must be run before the next is made.
        return write_cof(
            image_of({" mov #0x0001, w0", " mov w0, 0x0328",
                      " mov #0x" + std::to_string(ad1con2 / 0x1000) + "000, w0", " mov w0, 0x0322",
                      " mov #0x0002, w0", " mov w0, 0x0324", " bset 0x0321, #7", " bset 0x0320, #1",
                      " repeat #20", " nop", " bclr 0x0320, #1", "wait: btss 0x0320, #0",
                      " bra wait", " mov 0x0300, w5", "done: bra done"},
                     "24FJ64GA002"),
            "adc.cof");
    };
    // code = floor(Vin x 1024 / Vref).
    struct Adc_case {
        std::uint16_t ad1con2;
        std::vector<std::string> args;
        const char* w5;
    };
    // At 3.3 V, 0.5 V gives floor(155.15) = 155 = 0x9B, and 3.3 V itself would give 1024, held at
    // 1023. An undriven AN1 reads 0. In the rows with 0x2000 and 0x6000 the reference is --vref:
    // 1.0 x 1024 / 2.048 = 500 = 0x1F4. With 0x0000 and 0x8000 it is the supply, whatever --vref
    // says: 310 = 0x136. Selected but not given, it is 3.3 V too.
    const std::vector<Adc_case> adc_cases = {
        {0x0000, {"--adc", "AN1=1.65"}, "W5=0x0200"},
        {0x0000, {"--adc", "AN1=0.5"}, "W5=0x009B"},
        {0x0000, {"--adc", "AN1=3.3"}, "W5=0x03FF"},
        {0x0000, {"--adc", "AN0=1.0"}, "W5=0x0000"},
        {0x0000, {"--adc", "AN1=1.0", "--vref", "2.048"}, "W5=0x0136"},
        {0x2000, {"--adc", "AN1=1.0", "--vref", "2.048"}, "W5=0x01F4"},
        {0x6000, {"--adc", "AN1=1.0", "--vref", "2.048"}, "W5=0x01F4"},
        {0x2000, {"--adc", "AN1=1.0"}, "W5=0x0136"},
        {0x8000, {"--adc", "AN1=1.0", "--vref", "2.048"}, "W5=0x0136"},
    };
    for (const Adc_case& c : adc_cases) {
        std::vector<std::string> args = c.args;
        args.push_back(adc_program(c.ad1con2));
        r = run_in_process(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.w5), std::string::npos) << ::testing::PrintToString(args) << "\n"
                                                       << r.out;
    }
}

TEST_F(SimRunnerInProcess, BadInputValuesExitWithTwo) {
    const std::string cof = write_cof(image_of({"done: bra done"}, "24FJ64GA002"), "end.cof");
    const std::string big = path("big.bin");
    // One byte more than the 32768 that a 24C256 holds. The stream is a temporary, closed at the
    // end of this statement, so the file is complete when the runner reads it.
    std::ofstream(big, std::ios::binary) << std::string(32769, 'x');
    // RB16, RA5, RC1 and AN6 are not on the 24FJ64GA002. 0x80 does not fit in 7 bits, and 0x40 and
    // 0x51 are not addresses of the models asked for. A bus needs two different pins; 2027 is no
    // leap year; two devices may not share an address on one bus. A dump needs a device at its
    // address and a length, and 0x8000 is the first address past the EEPROM's end.
    const std::vector<std::vector<std::string>> bad = {
        {"--pin", "RB16=1"},
        {"--pin", "RA5=1"},
        {"--pin", "RC1=0"},
        {"--pin", "RB3=2"},
        {"--pin", "RB3"},
        {"--pin", "RB3=1@soon"},
        {"--adc", "AN6=1"},
        {"--adc", "AN0=-1"},
        {"--adc", "AN0=lots"},
        {"--adc", "RB3=1"},
        {"--vref", "0"},
        {"--i2c", "0x50"},
        {"--i2c", "0x80:eeprom24c256"},
        {"--i2c", "0x40:eeprom24c256"},
        {"--i2c", "0x51:rtc"},
        {"--i2c", "0x50:flash"},
        {"--i2c", "0x50:eeprom24c256@RB8"},
        {"--i2c", "0x50:eeprom24c256@RB8,RB8"},
        {"--i2c", "0x50:eeprom24c256=" + path("missing.bin")},
        {"--i2c", "0x50:eeprom24c256=" + big},
        {"--i2c", "0x68:rtc=2026-13-01 00:00:00"},
        {"--i2c", "0x68:rtc=2027-02-29 00:00:00"},
        {"--i2c", "0x68:rtc=noon"},
        {"--i2c", "0x50:eeprom24c256", "--i2c", "0x50:eeprom24c256"},
        {"--i2c-dump", "0x50:0:4"},
        {"--i2c", "0x50:eeprom24c256", "--i2c-dump", "0x50:0"},
        {"--i2c", "0x50:eeprom24c256", "--i2c-dump", "0x50:0x8000:1"},
    };
    // Each row is copied, so the image can be added at the end while the table stays const.
    for (std::vector<std::string> args : bad) {
        args.push_back(cof);
        const Runner_result r = run_in_process(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << ::testing::PrintToString(args);
        // Only the prefix is checked, so the wording of a message can change without touching the
        // table.
        EXPECT_TRUE(r.err.starts_with("pic24sim: ")) << r.err;
    }
    // The same devices on other lines, and both models at once, are fine.
    const Runner_result r =
        run_in_process({"--i2c", "0x50:eeprom24c256", "--i2c", "0x50:eeprom24c256@RB1,RB0", "--i2c",
                        "0x68:rtc=2026-12-28T15:30:00", cof});
    EXPECT_EQ(r.status, 0) << r.err;
    // The date is accepted with a T in the middle and printed with a space. The program ends after
    // a few cycles, so the clock still shows the second it was started at.
    EXPECT_NE(r.out.find("\ni2c 0x68 rtc 2026-12-28 15:30:00\n"), std::string::npos) << r.out;
}

} // namespace
