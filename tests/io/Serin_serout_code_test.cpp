// What SERIN and SEROUT write before and around their routines' calls: the pin, mode, pace
// and time-out loads, the routine each form chooses with its request symbols, and each item
// form's code where that code is the contract.

#include "support/Block_statement_fixture.h"

#include "compiler/symbols/Symbol_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> request_names = {
    "SERIN",  "SERIN_T",  "SERIN_F",   "SERIN_FT",       "SERIN_HELPERS", "SERIAL_HELPERS",
    "SEROUT", "SEROUT_F", "SEROUT_FT", "SEROUT_HELPERS", "GEN_CLS"};

class Serin_serout_code : public Block_program {
  public:
    Lines head() const {
        return {"    #Disable Serin, Serout",
                "    Dim BV As Byte",
                "    Dim WV As Word",
                "    Dim QV As Dword",
                "    Dim XV As Double",
                "    Dim FA[3] As Float",
                "    Dim WA[3] As Word",
                "    Dim A[6] As Byte",
                "    Dim S As String * 8",
                "    Goto Past",
                "Nope:",
                "Bad:",
                "Past:"};
    }
    // The lines of the one SERIN or SEROUT statement s.
    Lines statement(const std::string& s) {
        for (const auto& [marker, lines] : sections(code(joined(head(), {"    " + s, "    Stop"}))))
            if (marker.starts_with("; ser")) return lines;
        return {};
    }
    // The request symbols among request_names that the last compile defined.
    std::vector<std::string> requests() const {
        std::vector<std::string> found;
        for (const std::string& r : request_names)
            if (symbol_exists("__SYSCOM_" + r + "_REQ_")) found.push_back(r);
        return found;
    }
};

// Whether wanted appears in lines in its order, other lines between.
bool in_order(const Lines& lines, const Lines& wanted) {
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

int count_of(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

const Lines port_b1 = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #2,w0", "mov.w w0,pinm1"};

} // namespace

TEST_F(Serin_serout_code, SeroutOfRawItemsThroughAPortPinWritesNoSelector) {
    Lines expected = port_b1;
    for (const char* l : {"mov.w #84,w0", "mov.w w0,pp0", "clr.w pp1", "mov.b #65,w0",
                          "call __serout_", "mov.b bv,wreg", "call __serout_"})
        expected.push_back(l);
    EXPECT_EQ(statement("Serout PORTB.1, 84, [65, BV]"), expected);
    EXPECT_EQ(requests(), (std::vector<std::string>{"SERIAL_HELPERS", "SEROUT", "SEROUT_HELPERS"}));
}

TEST_F(Serin_serout_code, SerinOfOneByteThroughAPortPin) {
    const Lines expected = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #8,w0",   "mov.w w0,pinm1",
                            "mov.w #84,w0",  "mov.w w0,pp0",   "call __serin_", "mov.b wreg,bv"};
    EXPECT_EQ(statement("Serin PORTB.3, 84, [BV]"), expected);
    EXPECT_EQ(requests(), (std::vector<std::string>{"SERIN", "SERIN_HELPERS", "SERIAL_HELPERS"}));
}

// Each form's routine, its request symbols and the selector value a formatted item loads.
TEST_F(Serin_serout_code, FlowPinAndTimeOutChooseTheRoutine) {
    struct Row {
        std::string statement, routine;
        std::vector<std::string> requests;
        std::string selector_load;
    };
    const std::vector<Row> rows = {
        {"Serout PORTB.1, 84, [Dec WV]",
         "__serout_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_HELPERS"},
         "mov.w #256,w0"},
        {"Serout PORTB.1\\PORTB.2, 84, [Dec WV]",
         "__serout_flow_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_F", "SEROUT_HELPERS"},
         "mov.w #8192,w0"},
        {"Serout PORTB.1\\PORTB.2, 84, 500, Nope, [Dec WV]",
         "__serout_flow_timeout_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_FT", "SEROUT_HELPERS"},
         "mov.w #16384,w0"},
        {"Serin PORTB.3, 84, [Dec WV]",
         "__serin_",
         {"SERIN", "SERIN_HELPERS", "SERIAL_HELPERS"},
         "mov.w #1024,w0"},
        {"Serin PORTB.3, 84, 500, Nope, [Dec WV]",
         "__serin_timeout_",
         {"SERIN_T", "SERIN_HELPERS", "SERIAL_HELPERS"},
         "mov.w #2048,w0"},
        {"Serin PORTB.3\\PORTB.4, 84, [Dec WV]",
         "__serin_flow_",
         {"SERIN", "SERIN_F", "SERIN_HELPERS", "SERIAL_HELPERS"},
         "mov.w #15,w0"},
        {"Serin PORTB.3\\PORTB.4, 84, 500, Nope, [Dec WV]",
         "__serin_flow_timeout_",
         {"SERIN_T", "SERIN_FT", "SERIN_HELPERS", "SERIAL_HELPERS"},
         "mov.w #7,w0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.statement);
        const Lines lines = statement(r.statement);
        EXPECT_EQ(requests(), r.requests);
        EXPECT_TRUE(in_order(lines, {r.selector_load, r.selector_load == "mov.w #256,w0" ||
                                                              r.selector_load == "mov.w #8192,w0" ||
                                                              r.selector_load == "mov.w #16384,w0"
                                                          ? "mov.w w0,__osm"
                                                          : "mov.w w0,__ism"}));
        const bool timeout = r.routine.find("timeout") != std::string::npos;
        // The number routines reach the command's routine through the selector.
        EXPECT_EQ(count_of(lines, "call " + r.routine), 0);
        EXPECT_EQ(count_of(lines, "nop;__use__tgoto 0,sr,0,nope"), timeout ? 1 : 0);
    }
}

// What the pin, pace and time-out operands load before the items.
TEST_F(Serin_serout_code, PinsPaceAndTimeOutLoads) {
    struct Row {
        std::string statement;
        Lines wanted;
    };
    const std::vector<Row> rows = {
        {"Serout BV, 84, [1]", {"mov.b bv,wreg", "call __port_pin__mask_creator1", "mov.w #84,w0"}},
        {"Serin BV, 84, [WV]", {"mov.b bv,wreg", "call __port_pin__mask_creator1", "mov.w #84,w0"}},
        {"Serout 300, 84, [1]", {"mov.b #44,w0", "call __port_pin__mask_creator1"}},
        {"Serin 300\\WV, 84, [BV]",
         {"mov.b #44,w0", "call __port_pin__mask_creator1", "mov.b wv,wreg",
          "call __port_pin__mask_creator2"}},
        {"Serout PORTB.1, WV, 7, [1]",
         {"mov.w wv,w0", "mov.w w0,pp0", "mov.w #7,w0", "mov.w w0,pp1", "mov.b #1,w0",
          "call __serout_"}},
        {"Serout PORTB.1\\PORTB.2, 84, 300, Nope, [1]",
         {"mov.w #714,w0", "mov.w w0,prta2", "mov.w #4,w0", "mov.w w0,pinm2", "clr.w pp1",
          "mov.w #300,w0", "mov.w w0,pp2", "call __serout_flow_timeout_",
          "nop;__use__tgoto 0,sr,0,nope"}},
        {"Serout PORTB.1\\PORTB.2, 84, BV, WV, Nope, [1]",
         {"mov.w w0,pp0", "mov.w w0,pp1", "mov.w wv,w0", "mov.w w0,pp2",
          "call __serout_flow_timeout_"}},
        {"Serin PORTB.3, 84, 1000, Nope, [BV]",
         {"mov.w #1000,w0", "mov.w w0,pp1", "call __serin_timeout_", "nop;__use__tgoto 0,sr,0,nope",
          "mov.b wreg,bv"}},
        // An existing label after the mode is the parity label, with or without a time-out.
        {"Serin PORTB.3, 84, Bad, [BV]", {"call __serin_", "nop;__use__tgoto 1,pp4h,0,bad"}},
        {"Serin PORTB.3, 84, Bad, 1000, Nope, [BV]",
         {"mov.w w0,pp1", "call __serin_timeout_", "nop;__use__tgoto 0,sr,0,nope",
          "nop;__use__tgoto 1,pp4h,0,bad", "mov.b wreg,bv"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.statement);
        const Lines lines = statement(r.statement);
        EXPECT_TRUE(in_order(lines, r.wanted)) << ::testing::PrintToString(lines);
    }
    EXPECT_EQ(count_of(statement("Serout PORTB.1, 84, [1]"), "call __port_pin__mask_creator1"), 0);
    EXPECT_EQ(count_of(statement("Serin PORTB.3, 84, Bad, [BV]"), "mov.w w0,pp1"), 0);
    // A double pin is converted as a double, not moved as its first byte.
    const Lines d = statement("Serout XV, 84, [1]");
    EXPECT_EQ(count_of(d, "mov.b xv,wreg"), 0);
    EXPECT_EQ(count_of(d, "call __port_pin__mask_creator1"), 1);
}

namespace {

// The lines of n raw sends of the bytes through the routine.
Lines sends(const std::vector<int>& bytes, const std::string& routine = "__serout_") {
    Lines out;
    for (int b : bytes) {
        out.push_back("mov.b #" + std::to_string(b) + ",w0");
        out.push_back("call " + routine);
    }
    return out;
}

Lines part_sends(const std::string& name, int bytes) {
    Lines out;
    for (int k = 0; k < bytes; ++k) {
        out.push_back("mov.b " + name + std::string(static_cast<std::size_t>(k), 'h') + ",wreg");
        out.push_back("call __serout_");
    }
    return out;
}

} // namespace

// Raw items: each value's bytes, least significant first, each through the routine; none of
// them loads the selector.
TEST_F(Serin_serout_code, SeroutSendsRawValuesAsTheirBytes) {
    struct Row {
        std::string item;
        Lines sent;
    };
    const std::vector<Row> rows = {
        {"300", sends({44, 1})},
        {"70000", sends({112, 17, 1, 0})},
        {"1.5", sends({0, 0, 192, 63})},
        {"150 * 2", sends({44, 1})},
        {"\"Hello\"", sends({72, 101, 108, 108, 111})},
        {"WV", part_sends("wv", 2)},
        {"XV", part_sends("xv", 8)},
        {"WA[1]",
         {"mov.w wa_1,w4", "mov.b wreg4,wreg", "call __serout_", "mov.b wreg4h,wreg",
          "call __serout_"}},
        {"S",
         {"mov.w #_s,w2", "1:", "mov.b [w2++],w0", "cp0.b w0", "bra z 2f", "call __serout_",
          "bra\t1b", "2:"}},
        // A built-in's result is a word.
        {"Random",
         {"call __rand_16_", "mov.w w0,pp7", "mov.b pp7,wreg", "call __serout_", "mov.b pp7h,wreg",
          "call __serout_"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.item);
        const Lines lines = statement("Serout PORTB.1, 84, [" + r.item + "]");
        const Lines tail(lines.end() -
                             static_cast<std::ptrdiff_t>(std::min(lines.size(), r.sent.size())),
                         lines.end());
        EXPECT_EQ(tail, r.sent);
        EXPECT_EQ(count_of(lines, "mov.w w0,__osm"), 0);
    }
}

// Formatted items load the selector once per statement and go through the library's senders.
TEST_F(Serin_serout_code, SeroutFormattedItemsGoThroughTheSelector) {
    struct Row {
        std::string items;
        Lines wanted;
    };
    const std::vector<Row> rows = {
        {"\"Hello!\"",
         {"mov.w #256,w0", "mov.w w0,__osm", "mov.w #tbloffset(str__lb1),w0",
          "call __code_string__out"}},
        {"IHex WV, Dec BV",
         {"mov.w w0,__osm", "mov.b #36,w0", "call __send__byte_", "call __out__hex16",
          "call __out__dec8"}},
        {"# WV", {"mov.w w0,__osm", "mov.w wv,w2", "call __out__dec16"}},
        {"At 1, 2, At BV, 2, Cls",
         {"mov.w w0,__osm", "call __const_cursor", "mov.b w0,w6", "mov.b #2,w0", "call __cursor",
          "call __gen__cls"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.items);
        const Lines lines = statement("Serout PORTB.1, 84, [" + r.items + "]");
        EXPECT_TRUE(in_order(lines, r.wanted)) << ::testing::PrintToString(lines);
        EXPECT_EQ(count_of(lines, "mov.w w0,__osm"), 1);
    }
    // The last row's CLS asks for the clear routine's requests too.
    EXPECT_EQ(requests(),
              (std::vector<std::string>{"SERIAL_HELPERS", "SEROUT", "SEROUT_HELPERS", "GEN_CLS"}));
}

// STR sends through the command's routine in a counted loop, the time-out exit after each
// byte, and a count of 0 sends nothing.
TEST_F(Serin_serout_code, SeroutStrIsACountedLoopWithTheTimeOutExit) {
    const Lines lines = statement("Serout PORTB.1\\PORTB.2, 84, 300, Nope, [Str A\\4, WV, Dec BV]");
    EXPECT_TRUE(in_order(lines, {"mov.w #300,w0", "mov.w w0,pp2", "mov.w #_a,w1", "mov.w #0,w3",
                                 "1:", "push w3", "push w1", "mov.b [w1 + w3],w0",
                                 "call __serout_flow_timeout_", "pop w1", "pop w3",
                                 "nop;__use__tgoto 0,sr,0,nope", "inc.w w3,w3", "mov.w #3,w0",
                                 "sub.w w3,w0,[w15]", "bra leu,1b"}));
    // Every byte sent, the STR loop's, the word's two and the number routine's, can time out.
    EXPECT_EQ(count_of(lines, "nop;__use__tgoto 0,sr,0,nope"), 4);
    EXPECT_EQ(count_of(lines, "pp2h"), 0);
    const Lines none = statement("Serout PORTB.1, 84, [Str A\\0]");
    EXPECT_EQ(count_of(none, "call __serout_"), 0);
    EXPECT_EQ(count_of(none, "push w3"), 0);
    const Lines text = statement("Serout PORTB.1, 84, [Str S]");
    EXPECT_TRUE(in_order(text, {"mov.w #_s,w1", "1:", "mov.b [w1 + w3],w0", "cp0.b w0", "bra z,2f",
                                "call __serout_", "mov.w #8,w0", "bra leu,1b", "2:"}));
}

// SERIN's items: every receive step followed by the time-out and parity exits, the parity
// result read from bit 0 of PP4H, the string bounded with W2 as its pointer.
TEST_F(Serin_serout_code, SerinItemsTestTheirExitsAfterEveryReceive) {
    const std::string receive = "call __serin_timeout_";
    const std::string timeout = "nop;__use__tgoto 0,sr,0,nope";
    const std::string parity = "nop;__use__tgoto 1,pp4h,0,bad";
    const Lines wait = statement("Serin PORTB.3, 84, Bad, 20, Nope, [Wait(\"OK\")]");
    EXPECT_TRUE(in_order(wait, {"1:", receive, timeout, parity, "sub.b #79,w0", "bra nz,1b",
                                receive, timeout, parity, "sub.b #75,w0", "bra nz,1b"}));
    EXPECT_EQ(count_of(wait, "1:"), 1);

    const Lines text = statement("Serin PORTB.3, 84, Bad, [S]");
    EXPECT_TRUE(
        in_order(text, {"mov.w #_s,w2", "mov.w #8,w4", "1:", "call __serin_", parity, "cp0.b w0",
                        "bra z,3f", "cp.b w0,#13", "bra z,3f", "cp0.w w4", "bra z,1b",
                        "mov.b w0,[w2++]", "dec.w w4,w4", "bra 1b", "3:", "clr.b [w2]"}));

    const Lines wide = statement("Serin PORTB.3, 84, Bad, 20, Nope, [WV, WA[1], Str A\\3, Skip 2]");
    // Two bytes of the word, two of the element, the STR loop's and the SKIP loop's.
    EXPECT_EQ(count_of(wide, receive), 6);
    EXPECT_EQ(count_of(wide, timeout), 6);
    EXPECT_EQ(count_of(wide, parity), 6);
    EXPECT_TRUE(in_order(wide, {"mov.b wreg,wv", receive, timeout, parity, "mov.b wreg,wvh",
                                "mov.b wreg,wreg4", receive, "mov.b wreg,wreg4h", "mov.w w4,wa_1",
                                "mov.w #_a,w4", "mov.w #3,w5", "1:", receive, "mov.b w0,[w4++]",
                                "mov.w #2,w4", "cp0.w wreg4", receive, "dec.w wreg4"}));
    EXPECT_EQ(count_of(wide, "push.w w4"), 0);

    // The selector is loaded by the first numeric item only; the number's parity is tested
    // once it is stored.
    const Lines numbers = statement("Serin PORTB.3, 84, Bad, [Hex BV, Dec WV]");
    EXPECT_EQ(count_of(numbers, "mov.w w0,__ism"), 1);
    EXPECT_TRUE(in_order(numbers, {"mov.w #1024,w0", "mov.w w0,__ism", "call __in__hex_",
                                   "mov.b wreg,bv", parity, "call __in__decimal_", parity}));
}
