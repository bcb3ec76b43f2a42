// SET and CLEAR run on the simulator: every scalar kind, array elements by constant, variable
// and expression index, whole arrays of each kind, strings, and the whole of RAM from a
// subroutine that must still return. Every byte of every variable is read back, so a write
// beside a target is seen.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A variable, the bytes it starts with and the bytes it must hold at the end.
struct Variable {
    std::string name;
    std::string declaration; // after "Dim <name> As "
    // Bytes are in memory order, the lowest address first, so a word 0x4231 is held as 0x31, 0x42.
    std::vector<std::uint8_t> initial;
    // Begins as a copy of initial and is then edited by filled or expect_bytes. Its length decides
    // how many bytes are read back from the variable's address.
    std::vector<std::uint8_t> expected;
};

// Successive bytes differ by 17, wrapping at 256, so a seed of 0x31 gives 0x31, 0x42, 0x53, 0x64.
// As 17 is odd, a value comes back only after 256 bytes, and a byte written to the wrong place is
// likely to show.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t k = 0; k < n; ++k) bytes.push_back(static_cast<std::uint8_t>(seed + 17 * k));
    return bytes;
}

// Turns raw bytes into the decimal list a Dim or an assignment takes, one number per element. With
// element 2 the bytes 0x31, 0x42 become 16945 (0x4231). The byte count must be a multiple of
// element, or the inner loop reads past the end, and element must not be zero, or the outer loop
// makes no progress.
std::string value_list(const std::vector<std::uint8_t>& bytes, std::size_t element) {
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); k += element) {
        std::uint64_t v = 0;
        // The highest byte goes in first, so that the lowest address ends up as the low byte. The
        // test is made before the decrement because j is unsigned and could not drop below zero to
        // end the loop.
        for (std::size_t j = element; j-- > 0;) v = (v << 8) | bytes[k + j];
        if (!text.empty()) text += ", ";
        text += std::to_string(v);
    }
    return text;
}

// Builds one program of many SET or CLEAR statements and keeps, beside it, a model of the bytes
// each variable must end with. A test adds variables and statements in step with their expected
// effect, then calls run_and_check once at the end. A statement whose effect is not recorded by
// filled, expect_bytes or bit_statement shows up as a mismatch.
class Fill_program {
  public:
    explicit Fill_program(bool set) : set_(set), fill_(set ? 0xFF : 0x00) {}

    // A scalar or array of element bytes each, n elements, all given initial values.
    Variable& add(const std::string& name, const std::string& type, std::size_t element,
                  std::size_t n = 0) {
        // An n of zero means a scalar, which still takes one element of bytes.
        const std::size_t bytes = element * (n == 0 ? 1 : n);
        Variable v{name, type, pattern(bytes, seed_), {}};
        // The next variable starts from another seed (0x31, then 0x5A), so neighbours of the same
        // type do not hold the same bytes.
        seed_ = static_cast<std::uint8_t>(seed_ + 41);
        std::string values = value_list(v.initial, element);
        if (type == "Float") {
            // Whole numbers, stored as their floats' patterns.
            values.clear();
            // Element k holds the number k + 3, and its pattern replaces the raw bytes: 3 is
            // 0x40400000, stored as 0, 0, 0x40, 0x40. Only the type Float is converted here. A
            // Double keeps the raw integer pattern in initial, so the test has to give its final
            // bytes through expect_bytes.
            for (std::size_t k = 0; k < bytes / 4; ++k) {
                const float f = static_cast<float>(k + 3);
                std::uint32_t bits = 0;
                std::memcpy(&bits, &f, 4);
                for (std::size_t j = 0; j < 4; ++j)
                    v.initial[4 * k + j] = static_cast<std::uint8_t>(bits >> (8 * j));
                values += (k == 0 ? "" : ", ") + std::to_string(k + 3);
            }
        }
        // This copy must follow the Float conversion, or the expected bytes would still be the raw
        // pattern.
        v.expected = v.initial;
        // A scalar gets its value from an assignment that runs ahead of the tested statements, an
        // array from the list in its Dim.
        if (n == 0) {
            declarations_.push_back("    Dim " + name + " As " + type);
            sets_.push_back("    " + name + " = " + values);
        } else {
            declarations_.push_back("    Dim " + name + "[" + std::to_string(n) + "] As " + type +
                                    " = " + values);
        }
        vars_.push_back(v);
        // The reference holds only until the next add, which may move the vector's storage.
        return vars_.back();
    }
    // The bytes from first on, count of them, take the fill value.
    void filled(const std::string& name, std::size_t first, std::size_t count) {
        // Works in bytes, not elements: element 2 of a Word array is first 4, count 2. The range
        // must lie inside the variable, as the index is not checked, and a name that was not added
        // changes nothing.
        for (Variable& v : vars_)
            if (v.name == name)
                for (std::size_t k = first; k < first + count; ++k) v.expected[k] = fill_;
    }
    // Replaces the whole expectation, its length included, so a shorter list would leave the
    // variable's last bytes unchecked.
    void expect_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        for (Variable& v : vars_)
            if (v.name == name) v.expected = bytes;
    }
    void statement(const std::string& line) { body_.push_back("    " + std::string(line)); }
    std::string word() const { return set_ ? "Set " : "Clear "; }
    std::uint8_t fill() const { return fill_; }

    void add_bits(int n) { bits_ = n; }
    // Records the bit as a target as well as writing the statement. k must be below the count
    // given to add_bits, since just those bits are declared and read back.
    void bit_statement(int k) {
        statement(word() + "T" + std::to_string(k));
        bit_targets_.push_back(k);
    }

    // The order of the parts matters: declarations, starting values, the tested statements, then
    // the copies of the bits. Starting values placed after the body would overwrite the very
    // results being checked.
    void run_and_check() {
        Lines program = declarations_;
        for (int k = 0; k < bits_; ++k) {
            program.push_back("    Dim T" + std::to_string(k) + " As Bit");
            program.push_back("    Dim CT" + std::to_string(k) + " As Byte");
        }
        program.insert(program.end(), sets_.begin(), sets_.end());
        // Every bit starts opposite to what the statement writes, 0 for SET and 1 for CLEAR, so a
        // statement that did nothing is noticed.
        for (int k = 0; k < bits_; ++k)
            program.push_back("    T" + std::to_string(k) + " = " + (set_ ? "0" : "1"));
        program.insert(program.end(), body_.begin(), body_.end());
        // Each bit is copied to a byte of its own, which can be read back by name. The copies come
        // after the body so that they see its results.
        for (int k = 0; k < bits_; ++k)
            program.push_back("    CT" + std::to_string(k) + " = T" + std::to_string(k));
        run_ = std::make_unique<Program_run>(program);
        // A failed assertion leaves this function at once, so no address is looked up for a
        // program that did not run.
        ASSERT_TRUE(run_->ok());
        for (const Variable& v : vars_) {
            const std::uint32_t at = run_->address(v.name);
            for (std::size_t k = 0; k < v.expected.size(); ++k)
                EXPECT_EQ(run_->ram(at + static_cast<std::uint32_t>(k)), v.expected[k])
                    << v.name << " byte " << k;
        }
        for (int k = 0; k < bits_; ++k) {
            bool target = false;
            for (const int t : bit_targets_) target = target || t == k;
            // A target must have flipped and the others must not: under SET a target reads 1 and
            // the rest 0, under CLEAR a target reads 0 and the rest 1.
            const std::uint32_t start = set_ ? 0 : 1;
            EXPECT_EQ(run_->byte("CT" + std::to_string(k)), target ? 1 - start : start)
                << "bit " << k;
        }
    }

  private:
    bool set_;
    std::uint8_t fill_;
    std::uint8_t seed_ = 0x31;
    Lines declarations_, sets_, body_;
    std::vector<Variable> vars_;
    int bits_ = 0;
    std::vector<int> bit_targets_;
    std::unique_ptr<Program_run> run_;
};

TEST(SetClearRuns, ScalarsElementsWholeArraysAndStrings) {
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "SET" : "CLEAR");
        Fill_program p(set);
        const std::string w = p.word();
        // Scalars, each between neighbours that must keep their values.
        for (const char* type : {"Byte", "SByte", "Word", "SWord", "Dword", "SDword"}) {
            const std::string t = type;
            // The order of the searches covers the signed names too: SByte contains Byte, SDword
            // contains Dword, and what is left is Word or SWord with 2 bytes.
            const std::size_t size = t.find("Byte") != std::string::npos    ? 1
                                     : t.find("Dword") != std::string::npos ? 4
                                                                            : 2;
            p.add("Before" + t, t, size);
            p.add("X" + t, t, size);
            p.add("After" + t, t, size);
            p.statement(w + "X" + t);
            p.filled("X" + t, 0, size);
        }
        p.add("XFloat", "Float", 4);
        p.add("XDouble", "Double", 8);
        p.add("AfterDouble", "Dword", 4);
        p.statement(w + "XFloat");
        p.statement(w + "XDouble");
        // SET writes the nearest float to 4294967295 and the double 2^64; CLEAR zeros.
        p.expect_bytes("XFloat", set ? std::vector<std::uint8_t>{0, 0, 0x80, 0x4F}
                                     : std::vector<std::uint8_t>(4, 0));
        // Lowest byte first, this is 0x43F0000000000000: the exponent field 0x43F is 1087, less
        // the bias 1023 gives 64. The float above is 0x4F800000, which is 2^32, as 4294967295 does
        // not fit a float's 24 significant bits.
        p.expect_bytes("XDouble", set ? std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x43}
                                      : std::vector<std::uint8_t>(8, 0));
        // Bits: the second and fifth of eight.
        p.add_bits(8);
        p.bit_statement(1);
        p.bit_statement(4);

        // Elements by constant, variable and expression index.
        struct Array_kind {
            const char* type;
            std::size_t element;
        };
        const Array_kind arrays[] = {{"Byte", 1}, {"Word", 2}, {"Dword", 4}, {"Float", 4}};
        p.add("I", "Byte", 1);
        p.statement("I = 2");
        p.expect_bytes("I", {2});
        for (const Array_kind& a : arrays) {
            const std::string name = std::string("E") + a.type;
            p.add(name, a.type, a.element, 6);
            p.statement(w + name + "[0]");
            p.statement(w + name + "[I]");
            p.statement(w + name + "[I + 3]");
            p.filled(name, 0, a.element);
            p.filled(name, 2 * a.element, a.element);
            p.filled(name, 5 * a.element, a.element);
            // Whole arrays between guards.
            const std::string whole = std::string("A") + a.type;
            p.add(whole, a.type, a.element, 7);
            // No fill is recorded for this word, so a whole-array fill that runs on into it fails
            // the check.
            p.add("G" + whole, "Word", 2);
            p.statement(w + whole);
            // Seven elements make the Byte array an odd number of bytes, which a fill in whole
            // words alone cannot match.
            p.filled(whole, 0, 7 * a.element);
        }
        p.add("SignedWords", "SWord", 2, 3);
        p.statement(w + "SignedWords");
        p.filled("SignedWords", 0, 6);

        p.run_and_check();
    }
}

// Strings: every character, the terminator and the words beside them untouched.
TEST(SetClearRuns, StringsFillTheirCharacters) {
    for (const bool set : {true, false}) {
        // The text is shorter than the string, so the fill has to cover the full ten characters,
        // not stop at the text's end. The neighbours are 0x1234 and 0x5678, with no byte equal to
        // either fill value.
        const Program_run run({"    Dim Before As Word", "    Dim Txt As String * 10",
                               "    Dim After As Word", "    Before = 4660", "    After = 22136",
                               "    Txt = \"abcdef\"",
                               std::string("    ") + (set ? "Set" : "Clear") + " Txt"});
        ASSERT_TRUE(run.ok());
        const std::uint32_t at = run.address("Txt");
        for (std::uint32_t k = 0; k < 10; ++k) EXPECT_EQ(run.ram(at + k), set ? 0xFF : 0x00) << k;
        // Under SET this zero shows that the fill stopped after ten characters.
        EXPECT_EQ(run.ram(at + 10), 0) << "the terminator";
        EXPECT_EQ(run.word("Before"), 4660u);
        EXPECT_EQ(run.word("After"), 22136u);
    }
}

// The whole of RAM from a subroutine, the stack first and at the top: every byte outside the
// stack takes the fill, the last word of RAM too, and the return comes back.
TEST(SetClearRuns, WholeRamFromASubroutineReturns) {
    struct Case {
        const char* device;
        // The address just past RAM, so the last word is at ram_end - 2: 0x27FE for 0x2800.
        std::uint32_t ram_end;
    };
    for (const Case c : {Case{"24FJ64GA002", 0x2800}, Case{"33FJ128GP802", 0x4800}})
        for (const bool set : {true, false})
            for (const bool at_top : {false, true}) {
                SCOPED_TRACE(std::string(c.device) + (set ? " SET" : " CLEAR") +
                             (at_top ? " at top" : ""));
                Lines program;
                if (at_top) program.push_back("    Declare Stack_At_Top = On");
                const std::string last = std::to_string(c.ram_end - 2);
                // The inline assembler puts 0x5A5A, neither fill value, in the last word of RAM,
                // so a fill that stops short is seen unless the stack lies there. Back is set to 1
                // after the GoSub as proof of the return. The loop at Done keeps the program from
                // running on into Wipe.
                program.insert(
                    program.end(),
                    {"    Dim Keep As Word", "    Dim Big[40] As Dword", "    Dim Far1 As Word Far",
                     "    Dim Back As Byte", "    Keep = 4660", "    Far1 = 22136",
                     "    Big[39] = 99", "    Back = 7", "@ Mov.w #0x5A5A,W0",
                     "@ Mov.w #" + last + ",W1", "@ Mov.w W0,[W1]", "    GoSub Wipe",
                     "    Back = 1", "Done:", "    GoTo Done",
                     "Wipe:", std::string("    ") + (set ? "Set" : "Clear"), "    Return"});
                const Compiled_run run = compile_and_run(program, c.device);
                ASSERT_TRUE(run.built);
                // The run must end in a jump to itself, as the one at Done is.
                ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
                const sim::Machine& m = run.state();
                // W15 is the stack pointer. Once the subroutine has returned nothing is left on
                // the stack, so it points at the stack's start again.
                const std::uint32_t stack_start = m.w(15);
                const std::uint32_t stack_end = m.peek_word(0x20) + 2u; // SPLIM: its last word
                EXPECT_EQ(stack_end - stack_start, 120u);
                EXPECT_EQ(stack_start == 0x800, !at_top);
                const std::uint32_t back = *m.symbol("Back");
                const std::uint8_t fill = set ? 0xFF : 0x00;
                int wrong = 0;
                for (std::uint32_t a = 0x800; a < c.ram_end; ++a) {
                    // The stack holds the return address and must survive the fill, and Back is
                    // written after it, so neither can be held to the fill value.
                    if ((a >= stack_start && a < stack_end) || a == back) continue;
                    // Every wrong byte is counted but only the first four are reported, so a fill
                    // that fails throughout does not flood the output.
                    if (m.peek_byte(static_cast<std::uint16_t>(a)) != fill && ++wrong < 5)
                        ADD_FAILURE() << "byte " << a;
                }
                EXPECT_EQ(wrong, 0);
                EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(back)), 1) << "returned";
            }
}

} // namespace

namespace {

// The same register addresses serve both devices run below.
constexpr std::uint16_t trisa = 0x02C0, trisb = 0x02C8, lata = 0x02C4, latb = 0x02CC;

// Ports: the latch is written, never the pins read back, so the other latches keep their
// values with every input driven high; a pin number writes its latch bit and no direction.
TEST(SetClearRuns, PortsLatchesDirectionsAndPinNumbers) {
    struct Case {
        const char* statement;
        // The full register values after the statement, so a change to a neighbouring bit or to
        // the other port fails too. Pin numbers from 16 up fall on port B: 18 is bit 2, turning
        // 0x0F0F into 0x0F0B, while 6 is bit 6 of port A.
        std::uint16_t lat_a, lat_b, tris_a, tris_b;
    };
    // Before each: LATA 0x0F0F, LATB 0x0F0F, TRISA 0x00FF, TRISB 0x00FF.
    const Case cases[] = {
        {"Set PORTB", 0x0F0F, 0xFFFF, 0x00FF, 0x00FF},
        {"Clear PORTB", 0x0F0F, 0x0000, 0x00FF, 0x00FF},
        {"Clear PORTB.2", 0x0F0F, 0x0F0B, 0x00FF, 0x00FF},
        {"Set PORTB.4", 0x0F0F, 0x0F1F, 0x00FF, 0x00FF},
        {"Set LATA.15", 0x8F0F, 0x0F0F, 0x00FF, 0x00FF},
        {"Set TRISB.10", 0x0F0F, 0x0F0F, 0x00FF, 0x04FF},
        {"Clear TRISA.0", 0x0F0F, 0x0F0F, 0x00FE, 0x00FF},
        {"Clear 18", 0x0F0F, 0x0F0B, 0x00FF, 0x00FF},
        {"Set 20", 0x0F0F, 0x0F1F, 0x00FF, 0x00FF},
        {"Clear 16", 0x0F0F, 0x0F0E, 0x00FF, 0x00FF},
        {"Set 6", 0x0F4F, 0x0F0F, 0x00FF, 0x00FF},
        {"Clear 31", 0x0F0F, 0x0F0F, 0x00FF, 0x00FF},
        {"Set 31", 0x0F0F, 0x8F0F, 0x00FF, 0x00FF},
        {"Set PORTA", 0xFFFF, 0x0F0F, 0x00FF, 0x00FF},
    };
    for (const char* device : {"24FJ64GA002", "33FJ128GP802"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + ": " + c.statement);
            const Program_run run({"    LATA = $0F0F", "    LATB = $0F0F", "    TRISA = $00FF",
                                   "    TRISB = $00FF", std::string("    ") + c.statement},
                                  device, [](sim::Machine& m) {
                                      // The low eight pins are inputs here and read 1. If Clear
                                      // PORTB.2 read the port and wrote it back, LATB would end as
                                      // 0x0FFB instead of 0x0F0B.
                                      m.set_pin_inputs('A', 0xFFFF);
                                      m.set_pin_inputs('B', 0xFFFF);
                                  });
            ASSERT_TRUE(run.ok());
            const sim::Machine& m = run.machine();
            EXPECT_EQ(m.peek_word(lata), c.lat_a);
            EXPECT_EQ(m.peek_word(latb), c.lat_b);
            EXPECT_EQ(m.peek_word(trisa), c.tris_a);
            EXPECT_EQ(m.peek_word(trisb), c.tris_b);
        }
}

} // namespace
