/*
 * Compiles short lists of declarations and checks the symbol records, the addresses and the
 * messages they lead to. compile_declarations starts each run with a fresh state, so the loops can
 * declare the same name again without a duplicate message. Its results stay in global tables,
 * which the helpers below read by upper-case name until the next run replaces them. The parameter
 * test at the end calls the declaration functions directly and sets the pass itself.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Parameter_declarations.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_management.h"
#include "support/Declarations_fixture.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// One expected symbol record. The value -1 switches a check off, which works because only values
// from 0 up are compared. The type and the text are always compared.
struct Record_row {
    const char* name;
    Type_code type;
    const char* text;
    int aux;           // -1: not checked
    int category;      // -1: not checked
    int signed_flag;   // -1: not checked
    int user_declared; // -1: not checked
};

// Has to return void for ASSERT_GE to compile. A missing name ends the check at that row, because
// the index below would be invalid; the rows after it are not looked at, while the calling test
// goes on.
void check_records(const std::vector<Record_row>& rows) {
    for (const Record_row& r : rows) {
        // Looks the name up as stored, so a one-letter name needs its underscore in the row.
        const int index = symbol_index(r.name);
        ASSERT_GE(index, 0) << r.name << " is not declared";
        const Symbol_record& s = symbol_table[static_cast<std::size_t>(index)];
        EXPECT_EQ(s.type, r.type) << r.name;
        EXPECT_EQ(s.text, r.text) << r.name;
        if (r.aux >= 0) {
            EXPECT_EQ(s.aux, r.aux) << r.name;
        }
        if (r.category >= 0) {
            EXPECT_EQ(s.category, r.category) << r.name;
        }
        if (r.signed_flag >= 0) {
            EXPECT_EQ(s.signed_flag, r.signed_flag) << r.name;
        }
        if (r.user_declared >= 0) {
            EXPECT_EQ(s.user_declared, r.user_declared) << r.name;
        }
    }
}

// Matches any part of a line, with upper and lower case distinct. Tests that care about where a
// message starts or ends put the "*** " or "! ***" marker into the text.
bool has_message(const std::string& text) {
    for (const std::string& line : run_messages())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Joins the messages for the failure output, so a failed check shows what was reported instead.
std::string all_messages() {
    std::string out;
    for (const std::string& line : run_messages()) out += line + "\n";
    return out;
}

} // namespace

// Covers each plain type once, with X for the underscore added to one-letter names.
TEST(Declarations, ScalarVariables) {
    compile_declarations({"DIM Cnt AS WORD", "DIM Dv AS SDWORD", "DIM Fv AS FLOAT",
                          "DIM Qv AS DOUBLE", "DIM Bv AS BYTE", "DIM X AS BYTE",
                          "DIM Farv AS WORD FAR"});
    EXPECT_TRUE(message_list.empty()) << all_messages();
    // Every byte above the lowest has its own record, named with one more H: CNTH for a word,
    // DVHHH for the top of four bytes, QVHHHHHHH for the top of eight. A part keeps the type and
    // sign of the whole variable, and only the name that was written counts as user declared.
    check_records({
        {"CNT", type_word, "CNT", 0, category_variable, 0, 1},
        {"CNTH", type_word, "CNTH", 0, category_variable, 0, 0},
        {"DV", type_dword, "DV", 0, category_variable, 1, 1},
        {"DVHHH", type_dword, "DVHHH", 0, category_variable, 1, 0},
        {"FV", type_float, "FV", 0, category_variable, 0, 1},
        {"FVHHH", type_float, "FVHHH", 0, category_variable, 0, 0},
        {"QV", type_double, "QV", 0, category_variable, 0, 1},
        {"QVHHHHHHH", type_double, "QVHHHHHHH", 0, category_variable, 0, 0},
        {"BV", type_byte, "BV", 0, category_variable, 0, 1},
        {"_X", type_byte, "_X", 0, category_variable, 0, 1},
    });
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("FARV"))].ram_kind, ram_far);
    ASSERT_NE(declared_names.find("CNTH"), nullptr);
    EXPECT_EQ(*declared_names.find("CNTH"), "CntH");
    // Placed after the stack (120 bytes from 0x800), words first.
    EXPECT_EQ(get_operand_address("CNT") % 2, 0);
    // The data is stored low byte first, so the H part lies one byte above its variable.
    EXPECT_EQ(get_operand_address("CNTH"), get_operand_address("CNT") + 1);
    // 0x800 + 120 = 0x878 is the first address behind the stack, so a lower one would let the
    // stack overwrite the variable.
    EXPECT_GE(get_operand_address("CNT"), 0x878);
}

// Bits are packed eight to a byte in containers the compiler makes. FLAG0 to FLAG7 fill _B__VR1
// and the ninth bit opens _B__VR2 at bit 0. A bit is an alias whose text names the container and
// whose aux is the bit number; the containers are not user declared.
TEST(Declarations, BitContainers) {
    std::vector<std::string> lines;
    for (int i = 0; i < 9; ++i) lines.push_back("DIM Flag" + std::to_string(i) + " AS BIT");
    compile_declarations(lines);
    EXPECT_TRUE(message_list.empty()) << all_messages();
    check_records({
        {"FLAG0", type_bit, "_B__VR1", 0, category_alias, 0, 1},
        {"FLAG7", type_bit, "_B__VR1", 7, category_alias, 0, 1},
        {"FLAG8", type_bit, "_B__VR2", 0, category_alias, 0, 1},
        {"_B__VR1", type_byte, "_B__VR1", 0, category_variable, 0, 0},
        {"_B__VR2", type_byte, "_B__VR2", 0, category_variable, 0, 0},
    });
    // A bit takes its container's address once placed.
    EXPECT_EQ(get_operand_address("FLAG8"), get_operand_address("_B__VR2"));
}

TEST(Declarations, ModifiersAndTheirMessages) {
    compile_declarations({"DIM Atb AS BYTE AT $101", "DIM Atw AS WORD AT $101",
                          "DIM Shb AS BYTE SHARED", "DIM Shb AS BYTE SHARED", "DIM Twice AS BYTE",
                          "DIM Twice AS BYTE", "DIM Sysw AS WORD SYSTEM", "DIM Sysw AS WORD SYSTEM",
                          "DIM Yv AS WORD YRAM", "DIM PP0 AS WORD", "DIM PP1 AS BYTE",
                          "DIM Left AS WORD FAR AT 5"});
    // A byte may sit at the odd address $101; the word on the next line may not.
    EXPECT_EQ(get_operand_address("ATB"), 0x101);
    EXPECT_TRUE(has_message("*** Cannot create a word variable on an uneven RAM boundary! ***"))
        << all_messages();
    EXPECT_TRUE(has_message("Error at Line [6]")) << all_messages(); // the plain duplicate only
    EXPECT_TRUE(has_message("Duplicate Variable 'Twice' ")) << all_messages();
    EXPECT_FALSE(has_message("Line [4]")) << all_messages();
    EXPECT_FALSE(has_message("Line [8]")) << all_messages();
    EXPECT_TRUE(has_message("Device does not contain any YRAM")) << all_messages();
    // The variable is still created after the message, in normal RAM.
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("YV"))].ram_kind, ram_normal);
    // PP0 is accepted as a word and marked as a system variable. PP1 is written as a byte, so it
    // is refused and gets no record.
    check_records({{"PP0", type_word, "PP0", 0, category_system, 0, -1}});
    EXPECT_TRUE(has_message(
        "PP1 is a compiler system variable and must be declared as an unsigned word variable"))
        << all_messages();
    EXPECT_FALSE(symbol_exists("PP1"));
    EXPECT_TRUE(has_message("Line [12]")) << all_messages(); // the left-over AT part
}

TEST(Declarations, AtAnExistingNameIsADuplicate) {
    compile_declarations({"DIM Earlier AS DWORD", "DIM Earlier AS DWORD AT $900"});
    EXPECT_TRUE(has_message("Error at Line [2]")) << all_messages();
    EXPECT_TRUE(has_message("Duplicate Variable 'Earlier' ")) << all_messages();
    // The refused second declaration must not move the variable that already exists.
    EXPECT_NE(get_operand_address("EARLIER"), 0x900);
}

// The last byte counts, not only the first: a word may start at $FFFE and a dword at $FFFC, as
// both end at $FFFF, while a dword at $FFFE would reach $10001. The first two cases guard the
// arithmetic: 2147483647 plus the size would overflow a signed 32-bit integer, and 4294967296 cut
// to 32 bits would look like the valid address 0.
TEST(Declarations, AtAddressMustKeepTheWholeVariableInTheDataSpace) {
    struct Case {
        const char* line;
        int address; // -1: refused
    };
    const std::vector<Case> cases = {
        {"DIM Spot AS WORD AT 2147483647", -1}, {"DIM Spot AS WORD AT 4294967296", -1},
        {"DIM Spot AS WORD AT -2", -1},         {"DIM Spot AS WORD AT 70000", -1},
        {"DIM Spot AS WORD AT $10000", -1},     {"DIM Spot AS WORD AT $FFFF", -1},
        {"DIM Spot AS DWORD AT $FFFE", -1},     {"DIM Spot AS WORD AT $FFFC + 4", -1},
        {"DIM Spot AS WORD AT $FFFE", 0xFFFE},  {"DIM Spot AS DWORD AT $FFFC", 0xFFFC},
        {"DIM Spot AS BYTE AT 65535", 0xFFFF},  {"DIM Spot AS WORD AT 0", 0},
    };
    const std::string refusal =
        "Cannot create variable Spot at an address outside RAM ($0000 to $FFFF)";
    // Each case is its own program, so Spot is new every time and the refusal is the only message
    // expected.
    for (const Case& c : cases) {
        compile_declarations({c.line});
        if (c.address < 0) {
            EXPECT_TRUE(has_message(refusal)) << c.line << "\n" << all_messages();
            EXPECT_EQ(run_messages().size(), 1u) << c.line << "\n" << all_messages();
        } else {
            EXPECT_TRUE(run_messages().empty()) << c.line << "\n" << all_messages();
            EXPECT_EQ(get_operand_address("SPOT"), c.address) << c.line;
        }
    }
}

// A part of a variable is turned into the name of the byte it starts at. For Cnt.12, 12 / 8 = 1
// gives CNTH and the rest 4 is the bit; Dv.31 gives DVHHH and bit 7. HIGHBYTE is the top byte
// whatever the size, and HIGHWORD of a dword starts at byte 2, DVHH.
TEST(Declarations, Aliases) {
    compile_declarations({"DIM Cnt AS WORD", "DIM Dv AS DWORD", "DIM Qv AS DOUBLE",
                          "DIM Sta AS Cnt", "DIM Hb AS Cnt.HIGHBYTE", "DIM B12 AS Cnt.12",
                          "DIM B31 AS Dv.31", "DIM Hw AS Dv.HIGHWORD", "DIM B2 AS Dv.BYTE2",
                          "DIM Qa AS Dv.QWORD", "DIM Da AS Dv.DWORD", "DIM Dhb AS Dv.HIGHBYTE",
                          "DIM Qhb AS Qv.HIGHBYTE", "DIM Sw AS Cnt.SWORD", "DIM Lw AS Dv.LOWWORD"});
    EXPECT_TRUE(message_list.empty()) << all_messages();
    // The parts of an alias follow the aliased piece, not the start of the variable: HWH is DVHHH.
    // Parts of the LOWWORD and HIGHWORD aliases are bytes, whereas STAH and DAHHH keep the type of
    // the whole. SWORD sets the sign on the alias only.
    check_records({
        {"STA", type_word, "CNT", -1, category_alias, 0, 1},
        {"STAH", type_word, "CNTH", -1, category_alias, 0, 0},
        {"HB", type_byte, "CNTH", -1, category_alias, 0, 1},
        {"B12", type_bit, "CNTH", 4, category_alias, 0, 1},
        {"B31", type_bit, "DVHHH", 7, category_alias, 0, 1},
        {"HW", type_word, "DVHH", -1, category_alias, 0, 1},
        {"HWH", type_byte, "DVHHH", -1, category_alias, 0, 0},
        {"B2", type_byte, "DVHH", -1, category_alias, 0, 1},
        {"QA", type_qword, "DV", -1, category_alias, 0, 0},
        {"DA", type_dword, "DV", -1, category_alias, 0, 1},
        {"DAHHH", type_dword, "DVHHH", -1, category_alias, 0, 0},
        {"DHB", type_byte, "DVHHH", -1, category_alias, 0, 1},
        {"QHB", type_byte, "QVHHHHHHH", -1, category_alias, 0, 1},
        {"SW", type_word, "CNT", -1, category_alias, 1, 1},
        {"LW", type_word, "DV", -1, category_alias, 0, 1},
        {"LWH", type_byte, "DVH", -1, category_alias, 0, 0},
    });
    // An alias takes its target's address once placed.
    EXPECT_EQ(get_operand_address("B31"), get_operand_address("DVHHH"));
}

// The limits come from the size of the target: a dword has bits 0 to 31, and a word has neither a
// high word nor a byte 2.
TEST(Declarations, RefusedAliases) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"DIM X32 AS Dv.32", "Bit number out of range for this type of variable"},
        {"DIM Hw AS Cnt.HIGHWORD", "Invalid Cast for this type of variable"},
        {"DIM B2 AS Cnt.BYTE2", "Invalid Cast for this type of variable"},
        {"DIM Wa AS Warr", "Cannot alias a Word Array"},
    };
    for (const Case& c : cases) {
        compile_declarations({"DIM Cnt AS WORD", "DIM Dv AS DWORD", "DIM Warr[4] AS WORD", c.line});
        // Both markers are included, so the message has to match in full and not just in part.
        EXPECT_TRUE(has_message(std::string("*** ") + c.message + "! ***")) << c.line << "\n"
                                                                            << all_messages();
    }
}

// A constant that needs more than a byte also gets H records with its upper bytes in decimal.
// 70000 is 0x00011170, so K7H is 17, K7HH is 1 and K7HHH is 0. A float is split by its
// single-precision bits: 1.5 is 0x3FC00000, giving 0, 192 and 63. For -1 the top byte is 255.
TEST(Declarations, Constants) {
    compile_declarations({"DIM K AS 300", "DIM K7 AS 70000", "DIM Kf AS 1.5", "DIM Kn AS -1",
                          "DIM Ks AS 7", "DIM Ke AS (2 + 3) * 4", "DIM Kc AS K"});
    EXPECT_TRUE(message_list.empty()) << all_messages();
    check_records({
        // A one-letter name is stored with its underscore, and so are its parts.
        {"_K", type_int_constant, "300", 0, category_constant, 0, 0},
        {"_KH", type_int_constant, "1", 0, category_constant, 0, 0},
        {"K7", type_int_constant, "70000", -1, category_constant, -1, -1},
        {"K7H", type_int_constant, "17", -1, -1, -1, -1},
        {"K7HH", type_int_constant, "1", -1, -1, -1, -1},
        {"K7HHH", type_int_constant, "0", -1, -1, -1, -1},
        {"KF", type_float_constant, "1.5", -1, category_constant, -1, -1},
        {"KFH", type_int_constant, "0", -1, -1, -1, -1},
        {"KFHH", type_int_constant, "192", -1, -1, -1, -1},
        {"KFHHH", type_int_constant, "63", -1, -1, -1, -1},
        // The evaluated value is stored; the sign is not applied again.
        {"KN", type_int_constant, "-1", -1, -1, -1, -1},
        {"KNHHH", type_int_constant, "255", -1, -1, -1, -1},
        {"KE", type_int_constant, "20", -1, -1, -1, -1},
        {"KC", type_int_constant, "300", -1, -1, -1, -1},
    });
    // 7 fits in a byte, so there are no upper parts to record.
    EXPECT_FALSE(symbol_exists("KSH"));
    // A float constant keeps its full value in the text; the address holds just the whole number,
    // 1 for 1.5.
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("KF"))].address, 1);
}

// The messages are compared from their start but not to their end. Cnt is declared first so that
// Arr[Cnt] meets a known name that is a variable and not a constant.
TEST(Declarations, DimErrors) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"DIM SIN AS WORD", "'SIN' is a Protected Keyword"},
        {"DIM Q2 = 5", "Dim statement requires an 'As' directive"},
        {"DIM Arr[Cnt] AS BYTE",
         "Array length must be an integer constant or an integer constant expression"},
        {"DIM Bits[3] AS BIT", "Bit arrays not supported in this version of the compiler"},
        {"DIM Xx AS WORD, Yy", "Unrecognised, Illegal or Unresolvable characters found ' , YY '"},
        {"DIM Zz AS Nowhere", "Variable type declaration missing or incorrect"},
        {"DIM", "Missing name"},
        {"DIM Ww WORD", "Missing AS Keyword."},
    };
    for (const Case& c : cases) {
        compile_declarations({"DIM Cnt AS WORD", c.line});
        EXPECT_TRUE(has_message(std::string("*** ") + c.message)) << c.line << "\n"
                                                                  << all_messages();
    }
    // The bit array leads to a second message besides the one in the table, because the type is
    // then still unresolved.
    compile_declarations({"DIM Bits[3] AS BIT"});
    EXPECT_TRUE(has_message("Variable type declaration missing or incorrect")) << all_messages();
}

// The right side decides the kind of record: a number or expression becomes a constant, a variable
// or one of its bits an alias, and a label an alias of label type. The equals sign may be left
// out, as S2 shows.
TEST(Declarations, SymbolStatement) {
    compile_declarations({"DIM Cnt AS WORD", "START:", "SYMBOL Later = FINISH", "DIM Dl AS FINISH",
                          "SYMBOL S1 = 5", "SYMBOL S2 5", "SYMBOL S3 = Cnt.3", "SYMBOL S4 = Cnt",
                          "SYMBOL S5 = 1.5", "SYMBOL S6 = 2 * 3 + 1", "SYMBOL S7 = START",
                          "SYMBOL Sn = -1", "SYMBOL Hx = $1F", "FINISH:"});
    EXPECT_TRUE(message_list.empty()) << all_messages();
    check_records({
        {"S1", type_int_constant, "5", -1, category_constant, -1, -1},
        {"S2", type_int_constant, "5", -1, category_constant, -1, -1},
        {"S3", type_bit, "CNT", 3, category_alias, -1, -1},
        {"S4", type_word, "CNT", -1, category_alias, -1, -1},
        {"S5", type_float_constant, "1.5", -1, category_constant, -1, -1},
        {"S6", type_int_constant, "7", -1, category_constant, -1, -1},
        {"S7", type_label, "START", -1, category_alias, -1, -1},
        {"SN", type_int_constant, "-1", -1, category_constant, -1, -1},
        {"HX", type_int_constant, "31", -1, category_constant, -1, -1},
        // A label written further down is known from pass 2 on.
        {"LATER", type_label, "FINISH", -1, category_alias, -1, -1},
        {"DL", type_label, "FINISH", -1, category_alias, -1, -1},
    });
}

// Cnt exists before each line, which makes the second case a duplicate. The two missing-name texts
// differ in the case of one letter, and the comparison sees that.
TEST(Declarations, SymbolErrors) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"SYMBOL Sx = Nowhere", "Symbol declaration missing or incorrect"},
        {"SYMBOL Cnt = 1", "Duplicate declaration 'CNT' "},
        {"SYMBOL", "Missing Alias name"},
        {"SYMBOL Sy =", "Missing alias name"},
        {"Here: SYMBOL Sz = 1", "Labels not allowed with Symbol directive"},
        {"SYMBOL PRINT = 1", "'PRINT' is a Protected Keyword"},
    };
    for (const Case& c : cases) {
        compile_declarations({"DIM Cnt AS WORD", c.line});
        EXPECT_TRUE(has_message(std::string("*** ") + c.message)) << c.line << "\n"
                                                                  << all_messages();
    }
}

// A local is stored under the procedure name plus an underscore, so both Cnt variables can exist.
// Inside the procedure Cnt means the local, so Al becomes a byte; after the end it means the
// global again, so Outer is a word.
TEST(Declarations, ProcedureLocals) {
    compile_declarations({"DIM Cnt AS WORD", "@P Blink", "DIM Cnt AS BYTE", "DIM Al AS Cnt", "@END",
                          "DIM Outer AS Cnt"});
    EXPECT_TRUE(message_list.empty()) << all_messages();
    check_records({
        {"BLINK_CNT", type_byte, "BLINK_CNT", -1, category_variable, -1, 1},
        {"BLINK_AL", type_byte, "BLINK_CNT", -1, category_alias, -1, -1},
        {"OUTER", type_word, "CNT", -1, category_alias, -1, -1},
    });
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("BLINK_CNT"))].local, 1);
}

// A bit parameter is stored as a byte variable. The string parameter is accepted but gets no
// record here, so a true result does not prove that one exists. The alias over WREG0 spans two
// registers: its four bytes are WREG0, WREG0H, WREG1 and WREG1H.
TEST(ParameterDeclarations, VariablesAndAliases) {
    scan_text("x", 1);
    add_test_wregs();
    EXPECT_TRUE(declare_parameter_variable("P_FLAG", "P_Flag", 0, type_bit, 0));
    EXPECT_TRUE(declare_parameter_variable("P_CNT", "P_Cnt", 1, type_word, 1));
    EXPECT_TRUE(declare_parameter_variable("P_STR", "P_Str", 0, type_string, 0));
    EXPECT_FALSE(declare_parameter_variable("P_CNT", "P_Cnt", 0, type_word, 0));
    EXPECT_TRUE(declare_alias_parameter("P_REG", "P_Reg", "WREG0", 0, 0, type_dword, 0));
    EXPECT_TRUE(declare_alias_parameter("P_BIT", "P_Bit", "PORTB", 5, 0, type_bit, 0));
    check_records({
        {"P_FLAG", type_byte, "P_FLAG", 0, category_variable, 0, 0},
        {"P_CNT", type_word, "P_CNT", 0, category_variable, 1, 0},
        {"P_CNTH", type_word, "P_CNTH", 0, category_variable, 1, 0},
        {"P_REG", type_dword, "WREG0", 0, category_alias, 0, 0},
        {"P_REGH", type_dword, "WREG0H", 0, category_alias, 0, 0},
        {"P_REGHH", type_dword, "WREG1", 0, category_alias, 0, 0},
        {"P_REGHHH", type_dword, "WREG1H", 0, category_alias, 0, 0},
        {"P_BIT", type_bit, "PORTB", 5, category_alias, 0, 0},
    });
    EXPECT_FALSE(symbol_exists("P_STR"));
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("P_CNT"))].by_ref, 1);
    EXPECT_EQ(symbol_table[static_cast<std::size_t>(symbol_index("P_CNT"))].local, 1);
    // One message in total: the repeated P_CNT is the only call that reports anything.
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Duplicate parameter variable found 'P_Cnt'"),
              std::string::npos);
    // After pass 1 the call still returns true but adds no record, so a name first seen in pass 2
    // stays unknown.
    current_pass = 2;
    EXPECT_TRUE(declare_parameter_variable("P_NEW", "P_New", 0, type_word, 0));
    EXPECT_FALSE(symbol_exists("P_NEW"));
}
