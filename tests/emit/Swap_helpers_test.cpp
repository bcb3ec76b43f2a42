/*
 * Checks the code that exchanges two operands of equal or different widths, both by its effect and
 * by its exact text. For the effect, the emitted lines run on a small model of the processor:
 * operands are stored at their symbol addresses, the lines are executed, and the memory is read
 * back and compared. Other tests fix the instruction sequences for near and far operands, and
 * check that the reversed argument orders write the same lines. Symbols must be entered before an
 * exchange is emitted or a name is turned into an address.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Swap_helpers.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

// The emission operands plus: SB signed byte, D2 dword, Q2 double, XD a dword whose upper word
// lies past the near boundary.
void swap_symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_variable("SB", type_byte, 0x900, true);
    add_test_variable("D2", type_dword, 0x880);
    add_test_variable("Q2", type_double, 0x888);
    // The low word occupies 0x1FFE and 0x1FFF and the high word starts at 0x2000, so one exchange
    // has to mix near and far access.
    add_test_variable("XD", type_dword, 0x1FFE);
    current_pass = 4;
}

std::string upper(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for a negative char other than
    // EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Turns a name from the emitted text into its data address. The text is lower-cased while the
// symbols are entered in capitals, hence the conversion. An unknown name throws, so a misspelt
// operand cannot quietly pass for address 0, which belongs to W0.
std::int32_t address_of(const std::string& name) {
    if (name == "wreg") return 0;
    if (!symbol_exists(upper(name))) throw std::runtime_error("unknown operand " + name);
    return get_operand_address(upper(name));
}

// Just enough of the processor to run what the exchanges write: W registers are the first 32
// bytes of one flat data memory, the stack grows upward through W15.
class Machine {
  public:
    // W15 lies at byte 2 * 15 = 30, and the stack starts empty at 0x3000.
    Machine() { store(30, 2, 0x3000); }

    // Little-endian: 0x1234 stored in two bytes puts 0x34 at the address and 0x12 after it. Higher
    // bits of the value are dropped, which gives results their width. The checked access throws
    // for an address outside the 64K of memory.
    void store(std::int32_t address, int bytes, std::uint64_t value) {
        for (int k = 0; k < bytes; ++k)
            memory.at(static_cast<std::size_t>(address + k)) =
                static_cast<std::uint8_t>(value >> (8 * k));
    }
    std::uint64_t load(std::int32_t address, int bytes) const {
        // Built from the highest byte down, so the byte at the address itself ends up lowest, the
        // reverse of store.
        std::uint64_t value = 0;
        for (int k = bytes - 1; k >= 0; --k)
            value = value << 8 | memory.at(static_cast<std::size_t>(address + k));
        return value;
    }

    // Executes the lines in order. A line must hold something other than blanks, since the
    // indentation is cut off by looking for the first such character.
    void run(const std::vector<std::string>& lines) {
        bool skip = false;
        for (std::size_t pc = 0; pc < lines.size(); ++pc) {
            const std::string line = lines[pc].substr(lines[pc].find_first_not_of(' '));
            // Labels are passed over before the skip is looked at, so a pending skip crosses a
            // label and falls on the next real instruction.
            if (line.back() == ':') continue;
            if (skip) {
                skip = false;
                continue;
            }
            // The position goes in by reference: a branch leaves it on the label line, and the
            // loop then moves on to the line after it.
            step(line, lines, pc, skip);
        }
    }

  private:
    struct Operand {
        bool literal;
        std::uint32_t value; // the literal, or the address
    };

    // Starts as zeros, so bytes that a case does not list have a known value.
    std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(0x10000);

    // Reads a decimal number, a name, or a name with an offset, without the leading #. For a name
    // at 0x2000 followed by +2 the text is split at the sign and the result is 0x2002.
    static std::uint32_t literal_value(const std::string& text) {
        if (std::isdigit(static_cast<unsigned char>(text[0]))) return std::stoul(text);
        const std::size_t sign = text.find_last_of("+-");
        if (sign == std::string::npos) return static_cast<std::uint32_t>(address_of(text));
        const std::uint32_t base = static_cast<std::uint32_t>(address_of(text.substr(0, sign)));
        const std::uint32_t offset = std::stoul(text.substr(sign + 1));
        return text[sign] == '+' ? base + offset : base - offset;
    }

    // Digits must fill the rest of the name, so w3 is a register while wv and wreg are left to the
    // symbol lookup.
    static bool is_register_name(const std::string& text) {
        if (text.size() < 2 || text[0] != 'w') return false;
        for (std::size_t i = 1; i < text.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        return true;
    }

    // Resolves an operand to a literal or an address. w3 becomes address 6; [w1] reads the word at
    // address 2 and uses that as the address; other text is looked up as a symbol. Only a plain
    // register may stand in the brackets, and other pointer forms throw.
    Operand operand(const std::string& text) const {
        if (text[0] == '#') return {true, literal_value(text.substr(1))};
        if (is_register_name(text))
            return {false, 2 * static_cast<std::uint32_t>(std::stoul(text.substr(1)))};
        if (text[0] == '[') {
            const std::string inner = text.substr(1, text.size() - 2);
            if (!is_register_name(inner)) throw std::runtime_error("operand " + text);
            return {false, static_cast<std::uint32_t>(load(operand(inner).value, 2))};
        }
        return {false, static_cast<std::uint32_t>(address_of(text))};
    }

    // A literal comes back at full size and is cut to the operation's width when it is stored.
    std::uint32_t read(const std::string& text, int bytes) const {
        const Operand o = operand(text);
        return o.literal ? o.value : static_cast<std::uint32_t>(load(o.value, bytes));
    }
    // The target must be a register, a pointer or a name; only the given number of bytes changes,
    // so a byte write leaves the other half of a word as it was.
    void write(const std::string& text, int bytes, std::uint32_t value) {
        store(operand(text).value, bytes, value);
    }

    // Executes one instruction. The caller's position is changed only by a branch, and the skip
    // flag is set only by the two bit tests, to be used up by the next instruction.
    void step(const std::string& line, const std::vector<std::string>& lines, std::size_t& pc,
              bool& skip) {
        const std::size_t blank = line.find(' ');
        const std::string mnemonic = line.substr(0, blank);
        std::vector<std::string> args;
        // The condition only guards instructions without operands; otherwise the loop ends at the
        // break after the last comma. With no comma left, the length passed to substr is larger
        // than the text and yields the rest of it.
        for (std::size_t from = blank + 1; blank != std::string::npos;) {
            const std::size_t comma = line.find(',', from);
            args.push_back(line.substr(from, comma - from));
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        const std::string op = mnemonic.substr(0, mnemonic.find('.'));
        // Without a .b suffix an operation works on words, which also covers mnemonics with no
        // suffix at all, such as push and lsr.
        const int bytes = mnemonic.ends_with(".b") ? 1 : 2;
        const std::uint32_t mask = bytes == 1 ? 0xFF : 0xFFFF;
        // Read in advance for the short xor forms, which take W0 as an operand without naming it
        // among their arguments as a source.
        const std::uint32_t w0 = read("w0", bytes);
        if (op == "mov") {
            write(args[1], bytes, read(args[0], bytes));
        } else if (op == "ze" || op == "se") {
            // Both forms read a byte and write a whole word: 0x80 becomes 0x0080 with ze and
            // 0xFF80 with se.
            std::uint32_t v = read(args[0], 1);
            if (op == "se" && (v & 0x80)) v |= 0xFF00;
            write(args[1], 2, v);
        } else if (op == "asr") {
            // The cast to a signed type makes the shift copy the sign: 0xFFFE shifted by 15 gives
            // 0xFFFF, the high word needed for a negative dword, and 0x0080 gives 0.
            const auto v = static_cast<std::int16_t>(read(args[0], 2));
            write(args[2], 2, static_cast<std::uint16_t>(v >> read(args[1], 2)));
        } else if (op == "lsr") {
            // The count sits in the middle of the three-operand form; the short form shifts by
            // one. The destination is the last argument in both.
            const std::uint32_t by = args.size() == 3 ? read(args[1], 2) : 1;
            write(args.back(), 2, read(args[0], 2) >> by);
        } else if (op == "and") {
            write(args[2], bytes, read(args[0], bytes) & read(args[1], bytes));
        } else if (op == "xor" && args.size() == 1) {
            // The one-operand form stores into the operand, the two-operand form into W0. Running
            // store, W0, store exchanges the two: with 0x35 in B1 and 0 in W0, B1 stays 0x35, W0
            // becomes 0x35 and B1 ends as 0.
            write(args[0], bytes, read(args[0], bytes) ^ w0);
        } else if (op == "xor" && args.size() == 2) {
            write("w0", bytes, read(args[0], bytes) ^ w0);
        } else if (op == "xor") {
            write(args[2], bytes, read(args[0], bytes) ^ read(args[1], bytes));
        } else if (op == "clr" || op == "setm") {
            write(args[0], bytes, op == "clr" ? 0 : mask);
        } else if (op == "bset" || op == "bclr") {
            const std::uint32_t bit = 1u << read(args[1], 2);
            const std::uint32_t v = read(args[0], bytes);
            write(args[0], bytes, op == "bset" ? v | bit : v & ~bit);
        } else if (op == "btss" || op == "btsc") {
            const bool set = (read(args[0], bytes) >> read(args[1], 2) & 1) != 0;
            // btss skips on a set bit, btsc on a clear one.
            skip = op == "btss" ? set : !set;
        } else if (op == "bra") {
            // Drops the direction letter, so 1f looks for the line "1:". The search only goes
            // forward, and running past the last line throws instead of looping for ever.
            const std::string label = args[0].substr(0, args[0].size() - 1) + ":";
            while (lines.at(pc) != label) ++pc;
        } else if (op == "push") {
            // The word is stored where W15 points and W15 then moves up by two, so it always
            // points at the next free place.
            const std::uint32_t sp = read("w15", 2);
            store(static_cast<std::int32_t>(sp), 2, read(args[0], 2));
            write("w15", 2, sp + 2);
        } else if (op == "pop") {
            // The reverse of push: step down first, then read. W15 is written back before the
            // target gets its value.
            const std::uint32_t sp = read("w15", 2) - 2;
            write("w15", 2, sp);
            write(args[0], 2, static_cast<std::uint32_t>(load(static_cast<std::int32_t>(sp), 2)));
        } else {
            // An instruction outside the model fails its case, so new emitter output has to be
            // modelled here before it can be checked.
            throw std::runtime_error("no model of " + line);
        }
    }
};

struct Value {
    const char* name;
    int bytes;
    std::uint64_t value;
};

// The values in before are stored ahead of the run and those in after are compared when it ends;
// an operand left out of after is not checked.
struct Exchange_case {
    const char* name;
    std::function<void()> call;
    std::vector<Value> before;
    std::vector<Value> after;
};

// Runs each exchange on the machine and checks where the values ended.
void check_exchanges(const std::vector<Exchange_case>& cases) {
    for (const Exchange_case& c : cases) {
        const std::vector<std::string> lines = emitted(c.call);
        // The same lines are also handed to the assembler check, since the model reads only their
        // text and accepts forms by their shape.
        expect_assembled(c.name, lines);
        std::string listing;
        for (const std::string& line : lines) listing += line + "\n";
        // A new machine for each case keeps registers, stack and memory from leaking into the next
        // one.
        Machine machine;
        for (const Value& v : c.before) machine.store(address_of(v.name), v.bytes, v.value);
        // A throw from the model is turned into a failure of this case with its listing, and the
        // remaining cases still run.
        try {
            machine.run(lines);
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.name << ": " << e.what() << "\n" << listing;
            continue;
        }
        for (const Value& v : c.after)
            EXPECT_EQ(machine.load(address_of(v.name), v.bytes), v.value)
                << c.name << ": " << v.name << "\n"
                << listing;
    }
}

} // namespace

// The wider value loses its upper part and the narrower one is widened: byte 0x80 against word
// 0x1234 leaves 0x34 and 0x0080, or 0xFF80 when the byte is signed. A bit takes bit 0 of the other
// operand, which receives 0 or 1: byte 0x34 against a set bit 3 in 0xFF leaves 0x01 and 0xF7. The
// far and register rows repeat these exchanges where pointers or saved values could collide with
// an operand.
TEST(SwapHelpers, ExchangesMoveEveryValueToTheOtherOperand) {
    swap_symbols();
    check_exchanges({
        {"bytes",
         [] { emit_swap_byte_byte("B1", "B2"); },
         {{"B1", 1, 0x12}, {"B2", 1, 0x34}},
         {{"B1", 1, 0x34}, {"B2", 1, 0x12}}},
        {"bytes, far first",
         [] { emit_swap_byte_byte("FARB", "B2"); },
         {{"FARB", 1, 0x12}, {"B2", 1, 0x34}},
         {{"FARB", 1, 0x34}, {"B2", 1, 0x12}}},
        {"bytes, far second",
         [] { emit_swap_byte_byte("B1", "FARB"); },
         {{"B1", 1, 0x12}, {"FARB", 1, 0x34}},
         {{"B1", 1, 0x34}, {"FARB", 1, 0x12}}},
        {"bytes, both far",
         [] { emit_swap_byte_byte("FARB", "FARODD"); },
         {{"FARB", 1, 0x12}, {"FARODD", 1, 0x34}},
         {{"FARB", 1, 0x34}, {"FARODD", 1, 0x12}}},
        {"far byte with W3",
         [] { emit_swap_byte_byte("FARB", "WREG3"); },
         {{"FARB", 1, 0x12}, {"WREG3", 1, 0x56}},
         {{"FARB", 1, 0x56}, {"WREG3", 1, 0x12}}},

        {"byte and bit",
         [] { emit_swap_byte_bit("B1", "B2", 3); },
         {{"B1", 1, 0x35}, {"B2", 1, 0x00}},
         {{"B1", 1, 0x00}, {"B2", 1, 0x08}}},
        {"byte and set bit",
         [] { emit_swap_byte_bit("B1", "B2", 3); },
         {{"B1", 1, 0x34}, {"B2", 1, 0xFF}},
         {{"B1", 1, 0x01}, {"B2", 1, 0xF7}}},
        {"far byte and far bit",
         [] { emit_swap_byte_bit("FARB", "FARODD", 5); },
         {{"FARB", 1, 0x35}, {"FARODD", 1, 0x00}},
         {{"FARB", 1, 0x00}, {"FARODD", 1, 0x20}}},
        {"byte and bit 9 of a word",
         [] { emit_swap_byte_bit("B1", "WV", 9); },
         {{"B1", 1, 0x00}, {"WV", 2, 0x0200}},
         {{"B1", 1, 0x01}, {"WV", 2, 0x0000}}},

        {"byte and word",
         [] { emit_swap_byte_word("B1", false, "WV", false); },
         {{"B1", 1, 0x80}, {"WV", 2, 0x1234}},
         {{"B1", 1, 0x34}, {"WV", 2, 0x0080}}},
        {"byte and far word",
         [] { emit_swap_byte_word("B1", false, "FAR", false); },
         {{"B1", 1, 0x80}, {"FAR", 2, 0x1234}},
         {{"B1", 1, 0x34}, {"FAR", 2, 0x0080}}},
        {"far byte and word",
         [] { emit_swap_byte_word("FARB", false, "WV", false); },
         {{"FARB", 1, 0x80}, {"WV", 2, 0x1234}},
         {{"FARB", 1, 0x34}, {"WV", 2, 0x0080}}},
        {"signed byte and word",
         [] { emit_swap_byte_word("SB", true, "WV", false); },
         {{"SB", 1, 0x80}, {"WV", 2, 0x1234}},
         {{"SB", 1, 0x34}, {"WV", 2, 0xFF80}}},

        {"byte and dword",
         [] { emit_swap_byte_dword("B1", false, "DV", false); },
         {{"B1", 1, 0x80}, {"DV", 4, 0x12345678}},
         {{"B1", 1, 0x78}, {"DV", 4, 0x80}}},
        {"byte and far dword",
         [] { emit_swap_byte_dword("B1", false, "FD", false); },
         {{"B1", 1, 0x80}, {"FD", 4, 0x12345678}},
         {{"B1", 1, 0x78}, {"FD", 4, 0x80}}},
        {"signed byte and dword",
         [] { emit_swap_byte_dword("SB", true, "DV", false); },
         {{"SB", 1, 0xFE}, {"DV", 4, 0x12345678}},
         {{"SB", 1, 0x78}, {"DV", 4, 0xFFFFFFFE}}},
        {"signed byte and far dword",
         [] { emit_swap_byte_dword("SB", true, "FD", false); },
         {{"SB", 1, 0xFE}, {"FD", 4, 0x12345678}},
         {{"SB", 1, 0x78}, {"FD", 4, 0xFFFFFFFE}}},
        {"byte and dword in W4:W5",
         [] { emit_swap_byte_dword("B1", false, "WREG4", false); },
         {{"B1", 1, 0x80}, {"WREG4", 4, 0x12345678}},
         {{"B1", 1, 0x78}, {"WREG4", 4, 0x80}}},

        {"two bits of one byte",
         [] { emit_swap_bit_bit("B1", 3, "B1", 5); },
         {{"B1", 1, 0x08}},
         {{"B1", 1, 0x20}}},
        {"far bits",
         [] { emit_swap_bit_bit("FARB", 3, "FARODD", 5); },
         {{"FARB", 1, 0x08}, {"FARODD", 1, 0x00}},
         {{"FARB", 1, 0x00}, {"FARODD", 1, 0x20}}},

        // A far clear that loads its pointer over the old byte gives the bit that pointer's bit 0.
        {"bit and word",
         [] { emit_swap_bit_word("B2", 3, "WV"); },
         {{"B2", 1, 0x08}, {"WV", 2, 0x1234}},
         {{"B2", 1, 0x00}, {"WV", 2, 0x0001}}},
        {"bit and far word",
         [] { emit_swap_bit_word("B2", 3, "FAR"); },
         {{"B2", 1, 0x08}, {"FAR", 2, 0x1234}},
         {{"B2", 1, 0x00}, {"FAR", 2, 0x0001}}},
        {"far bit and far word",
         [] { emit_swap_bit_word("FARB", 3, "FAR"); },
         {{"FARB", 1, 0x00}, {"FAR", 2, 0x1235}},
         {{"FARB", 1, 0x08}, {"FAR", 2, 0x0000}}},
        {"bit and dword",
         [] { emit_swap_bit_dword("B2", 3, "DV"); },
         {{"B2", 1, 0x08}, {"DV", 4, 0x12345670}},
         {{"B2", 1, 0x00}, {"DV", 4, 0x00000001}}},
        {"bit and far dword",
         [] { emit_swap_bit_dword("B2", 3, "FD"); },
         {{"B2", 1, 0x08}, {"FD", 4, 0x12345670}},
         {{"B2", 1, 0x00}, {"FD", 4, 0x00000001}}},
        {"bit and dword across the near boundary",
         [] { emit_swap_bit_dword("B2", 3, "XD"); },
         {{"B2", 1, 0x08}, {"XD", 4, 0x12345670}},
         {{"B2", 1, 0x00}, {"XD", 4, 0x00000001}}},

        {"word and far word",
         [] { emit_swap_word_word("WV", "FAR"); },
         {{"WV", 2, 0x1234}, {"FAR", 2, 0xABCD}},
         {{"WV", 2, 0xABCD}, {"FAR", 2, 0x1234}}},
        {"word and W5",
         [] { emit_swap_word_word("WV", "WREG5"); },
         {{"WV", 2, 0x1234}, {"WREG5", 2, 0xABCD}},
         {{"WV", 2, 0xABCD}, {"WREG5", 2, 0x1234}}},
        {"word and dword",
         [] { emit_swap_word_dword("WV", false, "DV", false); },
         {{"WV", 2, 0xABCD}, {"DV", 4, 0x12345678}},
         {{"WV", 2, 0x5678}, {"DV", 4, 0xABCD}}},
        {"far word and far dword",
         [] { emit_swap_word_dword("FAR", false, "FD", false); },
         {{"FAR", 2, 0xABCD}, {"FD", 4, 0x12345678}},
         {{"FAR", 2, 0x5678}, {"FD", 4, 0xABCD}}},
        {"word and dword in W2:W3",
         [] { emit_swap_word_dword("WV", false, "WREG2", false); },
         {{"WV", 2, 0xABCD}, {"WREG2", 4, 0x12345678}},
         {{"WV", 2, 0x5678}, {"WREG2", 4, 0xABCD}}},
        {"dwords",
         [] { emit_swap_dword_dword("DV", "D2"); },
         {{"DV", 4, 0x12345678}, {"D2", 4, 0x9ABCDEF0}},
         {{"DV", 4, 0x9ABCDEF0}, {"D2", 4, 0x12345678}}},
        {"dword and far dword",
         [] { emit_swap_dword_dword("DV", "FD"); },
         {{"DV", 4, 0x12345678}, {"FD", 4, 0x9ABCDEF0}},
         {{"DV", 4, 0x9ABCDEF0}, {"FD", 4, 0x12345678}}},
        {"doubles",
         [] { emit_swap_qword_qword("QV", "Q2"); },
         {{"QV", 8, 0x0123456789ABCDEF}, {"Q2", 8, 0xFEDCBA9876543210}},
         {{"QV", 8, 0xFEDCBA9876543210}, {"Q2", 8, 0x0123456789ABCDEF}}},
        {"double and W4 to W7",
         [] { emit_swap_qword_qword("QV", "WREG4"); },
         {{"QV", 8, 0x0123456789ABCDEF}, {"WREG4", 8, 0xFEDCBA9876543210}},
         {{"QV", 8, 0xFEDCBA9876543210}, {"WREG4", 8, 0x0123456789ABCDEF}}},
    });
}

// For two near bytes, the first waits in W1 while the second passes through W0, and then comes
// back through W0 to the second operand. Words need no spare register: the first is pushed, the
// second is copied over it, and the pop puts the first into the second's place.
TEST(SwapHelpers, NearFormsKeepTheSavedByteInW1AndWordsOnTheStack) {
    swap_symbols();
    // Two bits of one byte cannot be handled by copying the byte alone, so bit 3 is saved in W1
    // before it is overwritten. With B1 at 0x08 the saved bit is 1, bit 3 takes the 0 of bit 5,
    // and bit 5 takes the saved 1, leaving 0x20.
    check_emissions({
        {"bytes",
         [] { emit_swap_byte_byte("B1", "B2"); },
         {"Mov.b B1,WREG", "Mov.b W0,W1", "Mov.b B2,WREG", "Mov.b WREG,B1", "Mov.b W1,W0",
          "Mov.b WREG,B2"}},
        {"byte and bit",
         [] { emit_swap_byte_bit("B1", "B2", 3); },
         {"Clr.b WREG0", "Btsc.b B2,#3", "Mov.b #1,W0", "Xor.b B1", "Xor.b B1,WREG", "Xor.b B1",
          "Bset.b B2,#3", "Btss.w W0,#0", "Bclr.b B2,#3"}},
        {"byte and word",
         [] { emit_swap_byte_word("B1", false, "WV", false); },
         {"Mov.b WV,WREG", "Mov.b W0,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,WV", "Mov.b W1,W0",
          "Mov.b WREG,B1"}},
        {"byte and dword",
         [] { emit_swap_byte_dword("B1", false, "DV", false); },
         {"Mov.b DV,WREG", "Mov.b W0,W1", "Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,DV", "Clr.w DVHH",
          "Mov.b W1,W0", "Mov.b WREG,B1"}},
        {"two bits of one byte",
         [] { emit_swap_bit_bit("B1", 3, "B1", 5); },
         {"Mov.b B1,WREG", "Lsr W0,#3,W0", "And W0,#1,W0", "Mov.b WREG,WREG1", "Bset.b B1,#3",
          "Btss.b B1,#5", "Bclr.b B1,#3", "Bset.b B1,#5", "Btss.b WREG1,#0", "Bclr.b B1,#5"}},
        {"bit and word",
         [] { emit_swap_bit_word("B1", 3, "WV"); },
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0", "Xor.b WV", "Xor.b WV,WREG", "Xor.b WV",
          "Clr.b WVH", "Bset.b B1,#3", "Btss.w W0,#0", "Bclr.b B1,#3"}},
        {"bit and dword",
         [] { emit_swap_bit_dword("B1", 3, "DV"); },
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0", "Xor.b DV", "Xor.b DV,WREG", "Xor.b DV",
          "Clr.b DVH", "Clr.b DVHH", "Clr.b DVHHH", "Bset.b B1,#3", "Btss.w W0,#0",
          "Bclr.b B1,#3"}},
        {"words",
         [] { emit_swap_word_word("WV", "EDGE"); },
         {"Push WV", "Mov.w EDGE,W0", "Mov.w W0,WV", "Pop EDGE"}},
        // The dword's low word waits on the stack while the dword takes the word widened.
        {"word and dword",
         [] { emit_swap_word_dword("WV", false, "DV", false); },
         {"Push DV", "Mov.w WV,W0", "Mov.w W0,DV", "Clr.w DVHH", "Pop WV"}},
        {"word and dword in registers, high word by register",
         [] { emit_swap_word_dword("WV", false, "WREG2", false); },
         {"Push WREG2", "Mov.w WV,W2", "Mov.w #0,W3", "Pop WV"}},
        {"dwords: one push and pop per word",
         [] { emit_swap_dword_dword("DV", "D2"); },
         {"Push DV", "Mov.w D2,W0", "Mov.w W0,DV", "Pop D2", "Push DVHH", "Mov.w D2HH,W0",
          "Mov.w W0,DVHH", "Pop D2HH"}},
        {"doubles: four pairs, low word first",
         [] { emit_swap_qword_qword("QV", "Q2"); },
         {"Push QV", "Mov.w Q2,W0", "Mov.w W0,QV", "Pop Q2", "Push QVHH", "Mov.w Q2HH,W0",
          "Mov.w W0,QVHH", "Pop Q2HH", "Push QVHHHH", "Mov.w Q2HHHH,W0", "Mov.w W0,QVHHHH",
          "Pop Q2HHHH", "Push QVHHHHHH", "Mov.w Q2HHHHHH,W0", "Mov.w W0,QVHHHHHH", "Pop Q2HHHHHH"}},
    });
}

// Where a far store or clear, or the signed widening, would reuse the register that holds the
// saved byte, the byte waits in W3 (or the first register above it that no operand occupies).
TEST(SwapHelpers, HeldByteMovesOutOfTheWayOfFarFormsAndSignedWidening) {
    swap_symbols();
    // A far store loads its pointer into W1, and the signed widening puts the high word there, so
    // a byte saved in W1 would be lost. When W3 is itself the operand, the byte waits in W4. The
    // bit rows move their byte from W0 to W3 because the far clears load their pointer into W0.
    check_emissions({
        {"far first byte",
         [] { emit_swap_byte_byte("FARB", "B2"); },
         {"Mov.w #FARB,W0", "Mov.b [W0],W0", "Mov.b W0,W3", "Mov.b B2,WREG", "Mov.w #FARB,W1",
          "Mov.b W0,[W1]", "Mov.b W3,W0", "Mov.b WREG,B2"}},
        {"far byte with W3",
         [] { emit_swap_byte_byte("FARB", "WREG3"); },
         {"Mov.w #FARB,W0", "Mov.b [W0],W0", "Mov.b W0,W4", "Mov.b W3,W0", "Mov.w #FARB,W1",
          "Mov.b W0,[W1]", "Mov.b W4,W3"}},
        {"far word",
         [] { emit_swap_byte_word("B1", false, "FAR", false); },
         {"Mov.w #FAR,W0", "Mov.b [W0],W0", "Mov.b W0,W3", "Mov.b B1,WREG", "Ze W0,W0",
          "Mov.w #FAR,W1", "Mov.w W0,[W1]", "Mov.b W3,W0", "Mov.b WREG,B1"}},
        {"signed byte into dword",
         [] { emit_swap_byte_dword("SB", true, "DV", false); },
         {"Mov.b DV,WREG", "Mov.b W0,W3", "Mov.b SB,WREG", "Se W0,W0", "Asr.w W0,#15,W1",
          "Mov.w W0,DV", "Mov.w W1,DVHH", "Mov.b W3,W0", "Mov.b WREG,SB"}},
        {"bit and far word",
         [] { emit_swap_bit_word("B1", 3, "FAR"); },
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0", "Mov.w #FAR,W1", "Xor.b W0,[W1],[W1]",
          "Mov.w #FAR,W1", "Xor.b W0,[W1],W0", "Mov.w #FAR,W1", "Xor.b W0,[W1],[W1]",
          "Mov.b WREG,WREG3", "Mov.w #FARH,W0", "Clr.b [W0]", "Bset.b B1,#3", "Btss.b WREG3,#0",
          "Bclr.b B1,#3"}},
        {"bit and far dword",
         [] { emit_swap_bit_dword("B1", 3, "FD"); },
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0", "Mov.w #FD,W1", "Xor.b W0,[W1],[W1]",
          "Mov.w #FD,W1", "Xor.b W0,[W1],W0", "Mov.w #FD,W1", "Xor.b W0,[W1],[W1]",
          "Mov.b WREG,WREG3", "Mov.w #FDH,W0", "Clr.b [W0]", "Mov.w #FDHH,W0", "Clr.b [W0]",
          "Mov.w #FDHHH,W0", "Clr.b [W0]", "Bset.b B1,#3", "Btss.b WREG3,#0", "Bclr.b B1,#3"}},
    });
}

TEST(SwapHelpers, MixedOrdersForwardToTheOtherOrder) {
    swap_symbols();
    // One call in the reversed order and the call it must match. A sign flag travels with its
    // operand, so SB keeps its true in both.
    struct Pair {
        const char* name;
        std::function<void()> call;
        std::function<void()> same_as;
    };
    const std::vector<Pair> pairs = {
        {"bit, byte", [] { emit_swap_bit_byte("B2", 3, "FARB"); },
         [] { emit_swap_byte_bit("FARB", "B2", 3); }},
        {"word, byte", [] { emit_swap_word_byte("FAR", false, "B1", false); },
         [] { emit_swap_byte_word("B1", false, "FAR", false); }},
        {"word, bit", [] { emit_swap_word_bit("FAR", "B1", 3); },
         [] { emit_swap_bit_word("B1", 3, "FAR"); }},
        {"dword, byte", [] { emit_swap_dword_byte("FD", false, "SB", true); },
         [] { emit_swap_byte_dword("SB", true, "FD", false); }},
        {"dword, bit", [] { emit_swap_dword_bit("FD", "B1", 3); },
         [] { emit_swap_bit_dword("B1", 3, "FD"); }},
        {"dword, word", [] { emit_swap_dword_word("DV", false, "WV", false); },
         [] { emit_swap_word_dword("WV", false, "DV", false); }},
        {"floats as dwords", [] { emit_swap_dword_dword_2("DV", "FD"); },
         [] { emit_swap_dword_dword("DV", "FD"); }},
        {"doubles as qwords", [] { emit_swap_double_double("QV", "Q2"); },
         [] { emit_swap_qword_qword("QV", "Q2"); }},
    };
    for (const Pair& p : pairs) {
        const std::vector<std::string> lines = emitted(p.call);
        // Two empty results would compare equal, so the output is first required to hold
        // something.
        EXPECT_FALSE(lines.empty()) << p.name;
        EXPECT_EQ(lines, emitted(p.same_as)) << p.name;
        expect_assembled(p.name, lines);
        EXPECT_TRUE(silent_before_pass_4(p.call)) << p.name;
    }
}
