// The address, size and 8.8 fixed-point built-ins as text: the instructions where they are
// the contract (the label forms, the PSV page, the constant loads), and the refusals with
// their messages.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Address_messages = Block_program;
using Address_code = Block_program;

// Goes in front of every refused statement, so that a variable, table, macro or procedure of each
// kind needed is already declared. PF, PX, PS and PW differ in their parameter's type, which is
// what decides whether an address or size is accepted as an argument.
const Lines declarations = {"    Dim W As Word",
                            "    Dim B As Byte",
                            "    Dim D As Dword",
                            "    Dim F As Float",
                            "    Dim G As Double",
                            "    Dim Q As Dword",
                            "    Dim X As Bit",
                            "    Dim BA[4] As Byte",
                            "    Dim DA[4] As Dword",
                            "    Dim St As String * 5",
                            "    Dim Tab As Code = 1, 2, 3",
                            "    Dim PT As Psv = 4, 5",
                            "Mac Macro",
                            "    @ nop",
                            "Endm",
                            "Proc PF(A As Float)",
                            "    @ nop",
                            "EndProc",
                            "Proc PX(A As Bit)",
                            "    @ nop",
                            "EndProc",
                            "Proc PS(A As String * 4)",
                            "    @ nop",
                            "EndProc",
                            "Proc PW(A As Word)",
                            "    @ nop",
                            "EndProc"};

// Each case is a single statement compiled after the declarations, with the full text of the
// message it must produce. Variables and tables are named in messages as they were declared, such
// as Tab, while the macro appears in capitals as MAC.
TEST_F(Address_messages, RefusalsNameWhatIsRefused) {
    struct Case {
        const char* statement;
        std::string message;
    };
    // An empty message means that the statement must compile without any message. These accepted
    // cases sit beside refused ones to mark the boundary: a bit parameter takes the address of W
    // but not that of the array BA, and a string parameter takes a size but not an address.
    const Case cases[] = {
        {"W = ADDRESSOF Mac", "Cannot use macro call MAC at this position"},
        {"W = ADDRESSOF", "Item is Missing"},
        {"W = ADDRESSOF(W", "Closing parenthasis missing"},
        {"W = SIZEOF(BA", "Closing parenthasis missing"},
        {"PF(ADDRESSOF(Tab))", "Tab is an unsupported variable type/value at this position"},
        {"PF(PSV_ADDRESSOF(PT))", ""},
        {"PX(ADDRESSOF(Tab))", "Tab is an unsupported variable type/value at this position"},
        {"PX(ADDRESSOF(BA))", "BA is an unsupported variable type/value at this position"},
        {"PX(ADDRESSOF(W))", ""},
        {"PS(ADDRESSOF(Tab))", "Tab is an unsupported variable type/value at this position"},
        {"PS(ADDRESSOF(St))", "St is an unsupported variable type/value at this position"},
        {"PX(PSV_ADDRESSOF(Tab))", "Tab is an unsupported variable type/value at this position"},
        {"PW(PSV_ADDRESSOF(W))", "Only code memory addresses are allowed"},
        {"PW(PSV_ADDRESSOF(\"abc\"))", ""},
        {"PW(SIZEOF(Mac))", "Cannot use macro call MAC at this position"},
        {"PW(SIZEOF)", "Item is Missing"},
        {"PS(SIZEOF(BA))", ""},
        {"PX(SIZEOF(BA))", ""},
        {"W = FLOATTOFIX8_8(Mac)", "Cannot use macro call MAC at this position"},
        {"W = INTTOFIX8_8(Print)", "Inline Commands not supported at this position"},
        {"W = INTTOFIX8_8()", "Value Expected"},
        {"W = INTTOFIX8_8(-X)", "X is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(~BA[1])", "BA is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(DA[1])", "DA is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(Tab)", "Tab is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(St)", "St is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(G)", "G is an unsupported variable type/value at this position"},
        {"W = INTTOFIX8_8(\"ab\")", "A Quoted character string is not supported at this position"},
        {"W = INTTOFIX8_8(B", "Closing parenthasis ')' missing"},
        {"W = INTTOFIX8_8(B) + 1",
         "Unrecognised, Illegal or Unresolvable characters found ' + 1 '"},
        {"B = INTTOFIX8_8(B)", "Assignment variable must be a WORD sized variable"},
        {"W = FLOATTOFIX8_8(F)", ""},
        {"W = FLOATTOFIX8_8(~F)", "Cannot complement a Float type value or variable"},
    };
    // Every case gets its own copy of the declarations, so a refusal can't disturb the statements
    // that follow it in the table.
    for (const Case& c : cases) {
        Lines program = declarations;
        program.insert(program.end(), {std::string("    ") + c.statement, "    Stop"});
        const int line = static_cast<int>(declarations.size()) + 1;
        // The whole list of messages is compared, so a second message caused by the same statement
        // fails the case too.
        EXPECT_EQ(messages(program),
                  c.message.empty() ? Lines{} : Lines{error_line(line, c.message)})
            << c.statement;
    }
}

// The word destination needs only the table offset, while the dword also needs the table page. The
// PSV table uses its own pair of page and offset operators, and a quoted text is addressed through
// a label created for it.
TEST_F(Address_code, CodeTablesTakeTheirLabelForms) {
    const Lines program = {"    Dim W As Word",          "    Dim D As Dword",
                           "    Dim Tab As Code = 1, 2", "    Dim PT As Psv = 3, 4",
                           "    W = ADDRESSOF Tab",      "    D = ADDRESSOF Tab",
                           "    W = PSV_ADDRESSOF PT",   "    W = ADDRESSOF \"Hello\""};
    // The qualification is needed: within its own initializer the plain name code would already
    // mean the local variable, not the fixture's function.
    const Lines code = Block_program::code(program);
    // Each line only has to occur somewhere in the output. The order of the lines and the
    // instructions between them are not checked here.
    for (const char* line :
         {"; w = addressof tab", "mov.w #tbloffset(tab),w0", "; d = addressof tab",
          "mov.w #tblpage(tab),w0", "; w = psv_addressof pt", "mov.w #psvpage(pt),w0",
          "mov.w #psvoffset(pt),w0", "; w = addressof \"hello\"", "mov.w #tbloffset(str__lb1),w0"})
        EXPECT_NE(std::find(code.begin(), code.end(), line), code.end()) << line;
}

// A PSV table as a procedure argument: the page register, then the offset in the window.
TEST_F(Address_code, PsvAddressAsAnArgumentWritesThePageAndTheOffset) {
    // W0 carries both values in turn, so the page must be stored in PSVPAG before the offset is
    // loaded over it. Only then is the offset put in the parameter and the procedure called.
    const Lines program = {"    Dim PT As Psv = 4, 5", "Proc PW(A As Word)", "    @ nop", "EndProc",
                           "    PW(PSV_AddressOf(PT))"};
    // The complete output is compared, so any added, missing or reordered instruction fails the
    // test.
    EXPECT_EQ(Block_program::code(program),
              (Lines{"; _cproc_ pw(psv_addressof(pt))", "mov.w #psvpage(pt),w0", "mov.w w0,psvpag",
                     "mov.w #psvoffset(pt),w0", "mov.w w0,pw__a", "call pw"}));
}

// A signed byte: the fraction cleared, the byte negated or complemented in W0 and moved into
// the high byte.
TEST_F(Address_code, SignedBytesAreFormedInWZero) {
    // With BB = 3 the negated byte is 0xFD and R becomes 0xFD00, which is -3 in 8.8 form; the
    // complement is 0xFC and gives 0xFC00.
    const Lines program = {"    Dim R As Word", "    Dim BB As Byte", "    R = IntToFix8_8(-BB)",
                           "    R = IntToFix8_8(~BB)"};
    // The negation loads the byte into W0 first and negates it there, whereas the complement reads
    // bb and leaves its result in WREG in one instruction. In both, the low byte is cleared
    // separately because only the high byte is written afterwards.
    EXPECT_EQ(Block_program::code(program),
              (Lines{"; r = inttofix8_8(-bb)", "clr.b _r", "mov.b bb,wreg", "neg.b w0,w0",
                     "mov.b wreg,_rh", "; r = inttofix8_8(~bb)", "clr.b _r", "com.b bb,wreg",
                     "mov.b wreg,_rh"}));
}

// An 8.8 value is the number times 256: 1.5 gives 384, or 0x0180, with 1 in the high byte and a
// half as 0x80 in the low byte.
TEST_F(Address_code, FixedPointConstantsAreFoldedToOneLoad) {
    const Lines code = Block_program::code({"    Dim W As Word", "    W = FLOATTOFIX8_8(1.5)"});
    // Finding this immediate load shows that the conversion was done while compiling; the store
    // into W is not checked.
    EXPECT_NE(std::find(code.begin(), code.end(), "mov.w #384,w0"), code.end());
}

} // namespace
