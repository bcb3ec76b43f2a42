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
    "SERIN",          "SERIN_T", "SERIN_F", "SERIN_FT", "SERIN_HELPERS", "SERIAL_HELPERS",
    "SEROUT",         "SEROUT_F", "SEROUT_FT", "SEROUT_HELPERS", "GEN_CLS"};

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
    const Lines expected = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #8,w0", "mov.w w0,pinm1",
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
        {"Serout PORTB.1, 84, [Dec WV]", "__serout_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_HELPERS"}, "mov.w #256,w0"},
        {"Serout PORTB.1\\PORTB.2, 84, [Dec WV]", "__serout_flow_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_F", "SEROUT_HELPERS"}, "mov.w #8192,w0"},
        {"Serout PORTB.1\\PORTB.2, 84, 500, Nope, [Dec WV]", "__serout_flow_timeout_",
         {"SERIAL_HELPERS", "SEROUT", "SEROUT_FT", "SEROUT_HELPERS"}, "mov.w #16384,w0"},
        {"Serin PORTB.3, 84, [Dec WV]", "__serin_",
         {"SERIN", "SERIN_HELPERS", "SERIAL_HELPERS"}, "mov.w #1024,w0"},
        {"Serin PORTB.3, 84, 500, Nope, [Dec WV]", "__serin_timeout_",
         {"SERIN_T", "SERIN_HELPERS", "SERIAL_HELPERS"}, "mov.w #2048,w0"},
        {"Serin PORTB.3\\PORTB.4, 84, [Dec WV]", "__serin_flow_",
         {"SERIN", "SERIN_F", "SERIN_HELPERS", "SERIAL_HELPERS"}, "mov.w #15,w0"},
        {"Serin PORTB.3\\PORTB.4, 84, 500, Nope, [Dec WV]", "__serin_flow_timeout_",
         {"SERIN_T", "SERIN_FT", "SERIN_HELPERS", "SERIAL_HELPERS"}, "mov.w #7,w0"},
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
        {"Serout PORTB.1, WV, 7, [1]", {"mov.w wv,w0", "mov.w w0,pp0", "mov.w #7,w0",
                                        "mov.w w0,pp1", "mov.b #1,w0", "call __serout_"}},
        {"Serout PORTB.1\\PORTB.2, 84, 300, Nope, [1]",
         {"mov.w #714,w0", "mov.w w0,prta2", "mov.w #4,w0", "mov.w w0,pinm2", "clr.w pp1",
          "mov.w #300,w0", "mov.w w0,pp2", "call __serout_flow_timeout_",
          "nop;__use__tgoto 0,sr,0,nope"}},
        {"Serout PORTB.1\\PORTB.2, 84, BV, WV, Nope, [1]",
         {"mov.w w0,pp0", "mov.w w0,pp1", "mov.w wv,w0", "mov.w w0,pp2",
          "call __serout_flow_timeout_"}},
        {"Serin PORTB.3, 84, 1000, Nope, [BV]",
         {"mov.w #1000,w0", "mov.w w0,pp1", "call __serin_timeout_",
          "nop;__use__tgoto 0,sr,0,nope", "mov.b wreg,bv"}},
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
