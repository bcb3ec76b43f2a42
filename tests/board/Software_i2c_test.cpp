// BUSOUT and BUSIN, I2COUT and I2CIN, as the compiler writes them where the text is the
// contract: the continuing forms call their routines without a control byte and define the
// no-start request symbol; I2COUT and I2CIN fill both pin slots before the control byte, at
// compile time or through the mask routines, I2CIN's address waits in memory and I2COUT's
// String pointer on the stack across each call; and every refusal of the commands and of the
// value form with its text.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Software_i2c_code = Block_program;

// The statements in the tests below resolve against these names, and the expected instructions
// spell their symbols, as `_b` for B and `_wh` with `_w` for the two bytes of W, so a renamed
// variable changes the goldens too. Some entries are here to be refused: Nothing is a Proc without
// a return value, Over is a label, and DA has Dword elements, which the item list rejects.
const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim T As Bit",
                    "    Dim BA[4] As Byte",
                    "    Dim DA[2] As Dword",
                    "    Dim S As String * 4",
                    "    Proc Nothing(P As Byte)",
                    "        P = P + 1",
                    "    EndProc",
                    "    Goto Over",
                    "Over:"};

} // namespace

// The continuing forms add bytes to an open transfer: no control byte, no failure reset, no
// stop.
TEST_F(Software_i2c_code, TheContinuingFormsCallTheirRoutinesOnly) {
    // BUSIN W stores the high byte first, and its last byte is read by `busin__no_stop_ack`, which
    // leaves the acknowledge to the program's own BUSACK or BUSNACK. The value form reads both
    // bytes that way, so it has to call `busout__send_ack` between them. The last row has a
    // control byte and is therefore a whole transfer: $A0 is 160, and the start and the stop are
    // in the routines it calls. Its bit is set first, then `btss` skips the clear when bit 0 of
    // the byte read is 1, so a byte of 3 leaves T at 1 and a byte of 2 makes it 0.
    expect_goldens(
        *this, head,
        {
            {"BUSOUT B", {"mov.b _b,wreg", "call busout__with_no_start"}},
            {"BUSOUT (5)", {"mov.b #5,w0", "call busout__with_no_start"}},
            {"BUSIN B", {"call busin__no_stop_ack", "mov.b wreg,_b"}},
            {"BUSIN W",
             {"call busin__no_stop", "mov.b wreg,_wh", "call busin__no_stop_ack", "mov.b wreg,_w"}},
            {"W = BUSIN",
             {"call busin__no_stop_ack", "mov.b wreg,_wh", "call busout__send_ack",
              "call busin__no_stop_ack", "mov.b wreg,_w"}},
            {"T = BUSIN $A0",
             {"mov.b #160,w0", "bclr.b bpf,#3", "call busout__with_start_and_stop",
              "call busin__with_stop", "bset.b _b__vr1,#0", "btss.w w0,#0", "bclr.b _b__vr1,#0"}},
        });
}

// The texts are compared as the compiler spells them, and the spelling of a name depends on where
// it stands: `s` in the address position comes back as typed, while Over and Nothing in the item
// list come back in capitals. A missing control byte is reported as a missing '{', in the commands
// and in the value form alike.
TEST_F(Software_i2c_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    // A doubled backslash here is a single one in the program, so `STR BA\\2` asks for two bytes
    // of BA. With one operand BUSIN takes a destination, which is why `BUSIN 5` is refused
    // although `BUSOUT (5)` is accepted above. In the last two rows the statement is complete
    // after the length, and the leftover W is quoted with a space on each side.
    expect_refused_in_two_programs(
        head,
        {
            {"BUSOUT , [1]", "Wavy opening bracket '{' missing"},
            {"BUSOUT $A0, 0 [1]", comma},
            {"BUSOUT $A0, 0, 1", "Square opening bracket '[' missing"},
            {"BUSOUT $A0, [Inverse 1]", "Inverse is an unsupported modifier with this command"},
            {"BUSOUT $A0, [STR]", "Array name is Missing"},
            {"BUSOUT $A0, [STR W]", "Must be a Byte Array or a String variable for Str"},
            {"BUSOUT $A0, [STR BA\\W]", "Must be a constant value for Str length"},
            {"BUSOUT $A0, [STR BA\\]", "Item is Missing"},
            {"BUSOUT $A0, s, [1]", "s is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [Over]", "OVER is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [DA[1]]", "DA is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [1,]", "Extra Comma found"},
            {"BUSOUT $A0, [1", "Square closing bracket ']' missing"},
            {"BUSOUT $A0, [Nothing(1)]", "Procedure NOTHING has no return value"},
            {"BUSIN $A0, 0, [HEX B]", "HEX modifier is not supported with this command"},
            {"BUSIN $A0, 0, [B + 1]", "Expressions cannot be used in this Position"},
            {"BUSIN $A0, 0, [5]", "5 is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [1.5]", "1.5 is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [S]", "S is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [\"AB\"]",
             "A Quoted character string is not supported at this position"},
            {"BUSIN $A0, \"AB\", [B]",
             "A Quoted character string is not supported at this position"},
            {"BUSIN 5", "5 is an unsupported variable type/value at this position"},
            {"BUSIN BA", "BA is an unsupported variable type/value at this position"},
            {"BUSIN STR W", "Must be a Byte Array or a String variable for Str"},
            {"BUSIN $A0, 0, [B", "Square closing bracket ']' missing"},
            {"BUSIN $A0, 0, [B,]", "Extra Comma found"},
            {"BUSIN $A0, 0, []", "Item is Missing"},
            {"B = BUSIN , 1", "Wavy opening bracket '{' missing"},
            {"BUSOUT STR BA\\2 W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
            {"BUSIN STR BA\\2 W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
        });
}

namespace {

const Lines named_pin_head = {"    Dim B As Byte",     "    Dim W As Word",
                              "    Dim D As Dword",    "    Dim X As Double",
                              "    Dim Q As X.Qword",  "    Dim I As Byte",
                              "    Dim T As Bit",      "    Dim BA[4] As Byte",
                              "    Dim WA[3] As Word", "    Dim S As String * 4",
                              "GetB Macro \\ Byte",    "    Endm",
                              "    Goto Over",         "Over:"};

// 160 is $A0. The `bclr.b` is the failure reset that opens a new transfer, so the row without a
// control byte, `I2COUT 16, 17, B`, has none of these three lines. The routine is the one without
// a stop because an address or items still follow.
const Lines control_byte = {"mov.b #160,w0", "bclr.b bpf,#3", "call i2cout__no_stop"};

// Appends copies of the parts in the order given, so the shared sequences stay unchanged and can
// be mixed with literal ones. The first row below becomes 8 pin lines, 3 for the control byte and
// 2 for the item, 13 in all.
Lines joined(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace

// The first pin operand goes to slot 1 and the second to slot 2. Both are loaded through W0, which
// must then receive the control byte, so the pins have to come first.
TEST_F(Software_i2c_code, TheNamedPinsFillBothSlotsBeforeTheControlByte) {
    // A port bit is known at compile time, so its slot is filled without a call. Both pins are on
    // PORTB and share the port value; the mask is one shifted by the bit number, 1 for bit 0 and 2
    // for bit 1. PORTBH.1 in a later row is bit 9 of the whole port, hence its mask of 512.
    const Lines port_bits = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #1,w0", "mov.w w0,pinm1",
                             "mov.w #714,w0", "mov.w w0,prta2", "mov.w #2,w0", "mov.w w0,pinm2"};
    // I2CIN's form: `mov.b` writes the low byte of W0 only and leaves the high byte as it was.
    const Lines numbers_in_bytes = {"mov.b #16,w0", "call __port_pin__mask_creator1",
                                    "mov.b #17,w0", "call __port_pin__mask_creator2"};
    // I2COUT's form of the same two pins, with all of W0 written. A Byte variable needs `ze` after
    // its load for the same result.
    const Lines numbers_in_words = {"mov.w #16,w0", "call __port_pin__mask_creator1",
                                    "mov.w #17,w0", "call __port_pin__mask_creator2"};
    // The String loop tests each byte before sending it, so the terminating zero never reaches the
    // bus and an empty String sends nothing but still gets its stop from `_i2cx__send_stop`. W1 is
    // pushed because the pointer must survive the call. Addresses go out high byte first: WA[I]
    // doubles the index, so I = 2 reads at offset 4 and sends two bytes, while D + 1 carries into
    // its upper word with `addc` and sends four, from `pp7hhh` down to `pp7`.
    expect_goldens(
        *this, named_pin_head,
        {
            {"I2COUT PORTB.0, PORTB.1, $A0, [1]",
             joined({port_bits, control_byte, {"mov.b #1,w0", "call i2cout__with_stop"}})},
            // I2COUT's pin numbers fill the whole of W0, I2CIN's its low byte.
            {"I2COUT B, W, $A0, [0]",
             joined({{"mov.b _b,wreg", "ze w0,w0", "call __port_pin__mask_creator1", "mov.w _w,w0",
                      "call __port_pin__mask_creator2"},
                     control_byte,
                     {"clr.b wreg0", "call i2cout__with_stop"}})},
            {"I2CIN B, W, $A0, [T]", joined({{"mov.b _b,wreg", "call __port_pin__mask_creator1",
                                              "mov.b _w,wreg", "call __port_pin__mask_creator2"},
                                             control_byte,
                                             {"call i2cin__with_stop", "bset.b _b__vr1,#0",
                                              "btss.w w0,#0", "bclr.b _b__vr1,#0"}})},
            {"I2COUT 16, PORTBH.1, $A0, [S]",
             joined({{"mov.w #16,w0", "call __port_pin__mask_creator1", "mov.w #714,w0",
                      "mov.w w0,prta2", "mov.w #512,w0", "mov.w w0,pinm2"},
                     control_byte,
                     {"mov.w #_s,w1", "1:", "mov.b [w1++],w0", "cp0.b w0", "bra z,2f", "push w1",
                      "call i2cout__no_stop", "pop w1", "bra 1b", "2:", "call _i2cx__send_stop"}})},
            {"I2COUT 16, 17, $A0, [DEC B]",
             joined({numbers_in_words,
                     control_byte,
                     {"mov.w #4096,w0", "mov.w w0,__osm", "clr.b wreg8", "mov.b _b,wreg",
                      "call __out__dec8", "call _i2cx__send_stop"}})},
            {"I2COUT 16, 17, B",
             joined({numbers_in_words, {"mov.b _b,wreg", "call i2cout__with_no_start"}})},
            // A word element's address waits in a temporary taken for its load, an expression's
            // in PP7.
            {"I2CIN 16, 17, $A0, WA[I], [B]",
             joined({numbers_in_bytes,
                     control_byte,
                     {"mov.b _i,wreg", "ze w0,w0", "add.w w0,w0,w0", "mov.w #wa,w1",
                      "mov.w [w0 + w1],w0", "mov.w w0,zrv_var0", "mov.b zrv_var0h,wreg",
                      "call i2cout__no_stop", "mov.b zrv_var0,wreg", "call i2cout__no_stop",
                      "call i2cin__with_stop", "mov.b wreg,_b"}})},
            {"I2CIN 16, 17, $A0, W + 1, [B]",
             joined({numbers_in_bytes,
                     control_byte,
                     {"inc.w _w,wreg", "mov.w w0,pp7", "mov.b pp7h,wreg", "call i2cout__no_stop",
                      "mov.b pp7,wreg", "call i2cout__no_stop", "call i2cin__with_stop",
                      "mov.b wreg,_b"}})},
            {"I2CIN 16, 17, $A0, D + 1, [B]",
             joined({numbers_in_bytes,
                     control_byte,
                     {"mov.w _d,w0", "mov.w _dhh,w1", "add.w w0,#1,w0", "addc.w w1,#0,w1",
                      "mov.w w0,pp7", "mov.w w1,pp7hh", "mov.b pp7hhh,wreg", "call i2cout__no_stop",
                      "mov.b pp7hh,wreg", "call i2cout__no_stop", "mov.b pp7h,wreg",
                      "call i2cout__no_stop", "mov.b pp7,wreg", "call i2cout__no_stop",
                      "call i2cin__with_stop", "mov.b wreg,_b"}})},
        });
}

TEST_F(Software_i2c_code, TheNamedPinRefusalsReportTheirTexts) {
    // The last row gets this text too: I2CIN has no form with just the pins and one operand, while
    // I2COUT accepts `16, 17, B` as a byte added to an open transfer.
    const std::string comma = "Comma missing, or command terminated incorrectly";
    // The text covers more than it names: a single array element, a quoted string and a label are
    // refused with it as well.
    const std::string pin_kind = "Arrays or Strings not allowed as a Pin declaration";
    // The first rows put a bad operand in either pin position. Those after them have valid pins
    // and show that control byte, address and items are refused with the same texts as in BUSOUT
    // and BUSIN.
    expect_refused_in_two_programs(
        named_pin_head,
        {
            {"I2COUT Q, 17, $A0, [1]", "Q is an unsupported variable type/value at this position"},
            {"I2COUT 16, GetB, $A0, [1]", "Cannot use macro call GETB at this position"},
            {"I2COUT B + 1, 17, $A0, [1]", "Expressions not supported at this position"},
            {"I2COUT , 17, $A0, [1]", "Item is Missing"},
            {"I2COUT 16, BA, $A0, [1]", pin_kind},
            {"I2COUT 16, BA[1], $A0, [1]", pin_kind},
            {"I2CIN S, 17, $A0, [B]", pin_kind},
            {"I2CIN 16, \"AB\", $A0, [B]", pin_kind},
            {"I2CIN Over, 17, $A0, [B]", pin_kind},
            {"I2CIN 16 17, $A0, [B]", comma},
            {"I2COUT 16, 17 $A0, [B]", comma},
            {"I2COUT 16, 17, , [1]", "Wavy opening bracket '{' missing"},
            {"I2COUT 16, 17, $A0, [Inverse 1]",
             "Inverse is an unsupported modifier with this command"},
            {"I2COUT 16, 17, $A0, [STR W]", "Must be a Byte Array or a String variable for Str"},
            {"I2COUT 16, 17, $A0, s, [1]",
             "s is an unsupported variable type/value at this position"},
            {"I2COUT 16, 17, $A0, [1,]", "Extra Comma found"},
            {"I2CIN 16, 17, $A0, 0, [HEX B]", "HEX modifier is not supported with this command"},
            {"I2CIN 16, 17, $A0, 0, [B + 1]", "Expressions cannot be used in this Position"},
            {"I2CIN 16, 17, $A0, 0, [5]",
             "5 is an unsupported variable type/value at this position"},
            {"I2CIN 16, 17, $A0, 0 [B]", comma},
            {"I2CIN 16, 17, $A0, 0, B", "Square opening bracket '[' missing"},
            {"I2CIN 16, 17, $A0, 0, [B", "Square closing bracket ']' missing"},
            {"I2CIN 16, 17, $A0, 0, [STR BA\\W]", "Must be a constant value for Str length"},
            {"I2CIN 16, 17, B", comma},
        });
}
