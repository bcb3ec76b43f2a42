// The tone commands as the compiler writes them: the pin into slot 1, the values into the
// routine's registers (the ones loaded before kept across a load that calls a routine), one call
// per tone or list item; the requests each defines; and every refusal with its text.

#include "compiler/core/Library_routine_table.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tone_code = Block_program;

const Lines head = {"    Dim B As Byte", "    Dim W As Word", "    Dim F As Float",
                    "    Dim WA[4] As Word", "    Dim Pn As Byte"};

// PORTB.4 into slot 1 at compile time (PORTB at 0x2CA on the 24FJ64GA002).
const Lines pin_b4 = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #16,w0", "mov.w w0,pinm1"};

} // namespace

TEST_F(Tone_code, FreqoutLoadsTheDurationAndOneOrTwoFrequencies) {
    expect_goldens(*this, head,
                   {
                       {"FREQOUT PORTB.4, 500, 1000",
                        joined(pin_b4, {"mov.w #500,w6", "mov.w #1000,w7", "call __freqout1_"})},
                       {"FREQOUT PORTB.4, W, B, 440",
                        joined(pin_b4, {"mov.w _w,w6", "mov.b _b,wreg", "ze w0,w7", "mov.w #440,w2",
                                        "call __freqout_"})},
                       // A pin number goes through the mask routine; a value that calls a routine
                       // keeps the registers loaded before it.
                       {"FREQOUT Pn, 100, F",
                        {"mov.b pn,wreg", "call __port_pin__mask_creator1", "mov.w #100,w6",
                         "push.w w6", "mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi",
                         "mov.w w0,w7", "pop.w w6", "call __freqout1_"}},
                       {"FREQOUT PORTB.4, 100, 200, F",
                        joined(pin_b4, {"mov.w #100,w6", "mov.w #200,w7", "push.w w6", "push.w w7",
                                        "mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi",
                                        "mov.w w0,w2", "pop.w w7", "pop.w w6", "call __freqout_"})},
                   });
}

// The times by default, the off-time by default, or both given; each digit into W0 before
// its call.
TEST_F(Tone_code, DtmfoutLoadsItsTimesOnceAndEachDigit) {
    expect_goldens(
        *this, head,
        {
            {"DTMFOUT PORTB.4, [1, 2, 3]",
             joined(pin_b4, {"mov.w #200,w6", "mov.w #50,w7", "mov.b #1,w0", "call __dtmfout_",
                             "mov.b #2,w0", "call __dtmfout_", "mov.b #3,w0", "call __dtmfout_"})},
            {"DTMFOUT PORTB.4, 100, [5]",
             joined(pin_b4, {"mov.w #100,w6", "mov.w #50,w7", "mov.b #5,w0", "call __dtmfout_"})},
            {"DTMFOUT PORTB.4, 100, 20, [B]",
             joined(pin_b4, {"mov.w #100,w6", "mov.w #20,w7", "mov.b _b,wreg", "call __dtmfout_"})},
            {"DTMFOUT PORTB.4, 100, 20, [F]",
             joined(pin_b4, {"mov.w #100,w6", "mov.w #20,w7", "push.w w6", "push.w w7",
                             "mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi", "pop.w w7",
                             "pop.w w6", "call __dtmfout_"})},
        });
}

TEST_F(Tone_code, SoundLoadsEachNoteAndDuration) {
    expect_goldens(
        *this, head,
        {
            {"SOUND PORTB.4, [100, 10, 50, 20]",
             joined(pin_b4, {"mov.w #100,w8", "mov.w #10,w2", "call _sound__", "mov.w #50,w8",
                             "mov.w #20,w2", "call _sound__"})},
            {"SOUND PORTB.4, [W, WA[B]]",
             joined(pin_b4, {"mov.w _w,w8", "mov.b _b,wreg", "ze w0,w0", "add.w w0,w0,w0",
                             "mov.w #wa,w1", "mov.w [w0 + w1],w2", "call _sound__"})},
        });
}

// Each command defines its request symbols and asks for its routine; SOUND declares the
// random generator's state. SOUND2 compiles nothing.
TEST_F(Tone_code, EachCommandDefinesItsRequests) {
    struct Case {
        std::string statement;
        std::vector<std::string> symbols;
        std::string routine;
    };
    const std::vector<Case> cases = {
        {"FREQOUT PORTB.4, 100, 1000", {"__SYSCOM_FREQOUT_REQ_"}, "__freqout1_"},
        {"DTMFOUT PORTB.4, [1]", {"__SYSCOM_DTMFOUT_REQ_"}, "__dtmfout_"},
        {"SOUND PORTB.4, [1, 1]", {"__SYSCOM_RANDOM_REQ_", "__SYSCOM_SOUND_REQ_"}, "_sound__"},
    };
    for (const Case& c : cases) {
        code(joined(head, {"    " + c.statement}));
        for (const std::string& symbol : c.symbols)
            EXPECT_TRUE(symbol_exists(symbol)) << c.statement << ": " << symbol;
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.statement;
        EXPECT_TRUE(symbol_exists("PRTA1") && symbol_exists("PINM1")) << c.statement;
    }
    EXPECT_TRUE(symbol_exists("PP__RND"));
    messages(joined(head, {"    SOUND2 PORTB.4, [1, 1]"}));
    EXPECT_TRUE(symbol_exists("__SYSCOM_SOUND2_REQ_"));
}

TEST_F(Tone_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    const std::string open = "Square opening bracket '[' missing";
    const std::string close = "Square closing bracket ']' missing";
    const std::string after_end = "Unrecognised, Illegal or Unresolvable character found ' B '";
    expect_refused_in_two_programs(
        head, {
                  {"FREQOUT , 100, 1000", "Item is Missing"},
                  {"FREQOUT Pn + 1, 100, 1000", "Expressions not supported at this position"},
                  {"FREQOUT WA, 100, 1000", "Arrays or Strings not allowed as a Pin declaration"},
                  {"FREQOUT PORTB.4 100, 1000", comma},
                  {"FREQOUT PORTB.4, 100 1000", comma},
                  {"FREQOUT PORTB.4, 100, 1000 B", after_end},
                  // Any character but a comma after the on-time is refused, not taken as one.
                  {"DTMFOUT PORTB.4, 100; [5]", comma},
                  {"DTMFOUT PORTB.4, 100, 20 [5]", comma},
                  {"DTMFOUT PORTB.4, 100, 20, 5]", open},
                  {"DTMFOUT PORTB.4, [1, 2", close},
                  {"DTMFOUT PORTB.4, [1, ]", "Extra Comma found"},
                  {"DTMFOUT PORTB.4, [1] B", after_end},
                  {"SOUND PORTB.4, 100, 10", open},
                  {"SOUND PORTB.4, [100]", comma},
                  {"SOUND PORTB.4, [100, 10, 50, 20", close},
                  {"SOUND PORTB.4, [100, 10, ]", "Extra Comma found"},
                  {"SOUND2 PORTB.4, [1, 2]", "The Sound2 command is not supported in Korvex24"},
              });
}
