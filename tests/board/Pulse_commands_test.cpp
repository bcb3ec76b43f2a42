// The pulse commands and HPWM as the compiler writes them: the registers each loads, in the
// order the routine needs them, the latch and direction writes of PULSOUT and SERVO, and every
// refusal with its text.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pulse_code = Block_program;

const Lines head = {"    Dim B As Byte",  "    Dim W As Word", "    Dim D As Dword",
                    "    Dim F As Float", "    Dim T As Bit",  "    Dim WA[4] As Word",
                    "    Dim I As Byte"};

const Lines slot_b1 = {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #2,w0", "mov.w w0,pinm1"};

Lines then(const Lines& first, const Lines& rest) {
    return joined(first, rest);
}

} // namespace

// The slot first, then the values, then the call; PWM's slot after its values. PULSOUT's HIGH
// starts from a clear latch bit, LOW from a set one; SERVO loads the width before the pin goes
// high.
TEST_F(Pulse_code, EachCommandLoadsItsRegistersAndCallsItsRoutine) {
    expect_goldens(
        *this, head,
        {
            {"PULSIN PORTB.1, HIGH", then(slot_b1, {"mov.w #1,w2", "call __pulsein_"})},
            {"W = PULSIN PORTB.1, 0",
             then(slot_b1, {"mov.w #0,w2", "call __pulsein_", "mov.w w0,_w"})},
            {"W = PULSIN PORTB.1, 5",
             then(slot_b1, {"mov.w #1,w2", "call __pulsein_", "mov.w w0,_w"})},
            {"B = POT PORTB.1, 255",
             then(slot_b1, {"mov.w #255,w0", "call __pot_", "mov.b wreg,_b"})},
            {"W = POT PORTB.1, 128",
             then(slot_b1, {"mov.w #128,w0", "call __pot_", "ze w0,w0", "mov.w w0,_w"})},
            {"W = RCIN PORTB.1, LOW",
             then(slot_b1, {"mov.w #0,w0", "call __rcin_", "mov.w w0,_w"})},
            {"D = COUNTER PORTB.1, W",
             then(slot_b1, {"mov.w _w,w2", "call __counter_", "mov.w w0,_d", "clr.w _dhh"})},
            {"PULSOUT PORTB.1, 100, HIGH",
             then(slot_b1, {"mov.w #100,w2", "bclr.b latb,#1", "call __pulseout_"})},
            {"PULSOUT PORTB.9, 100, LOW",
             {"mov.w #714,w0", "mov.w w0,prta1", "mov.w #512,w0", "mov.w w0,pinm1", "mov.w #100,w2",
              "bset.b latbh,#1", "call __pulseout_"}},
            {"PWM PORTB.1, 128, 10",
             then({"mov.w #128,w3", "mov.w #10,w2"}, then(slot_b1, {"call __pwm_"}))},
            {"SERVO PORTB.3, 1500",
             {"mov.w #1500,w0", "bclr.b trisb,#3", "bset.b latb,#3", "call __delay__us_",
              "bclr.b latb,#3"}},
            {"HPWM 1, 128, 20000",
             {"mov.b #1,w6", "mov.b #128,w7", "mov.w #20000,w0", "call __hpwm_"}},
            // The float's conversion is a call: the channel and the duty are kept around it.
            {"HPWM 1, W, F",
             {"mov.b #1,w6", "mov.b _w,wreg", "mov.b w0,w7", "push.w w6", "push.w w7",
              "mov.w _f,w0", "mov.w _fhh,w1", "call ___fixunssfsi", "pop.w w7", "pop.w w6",
              "call __hpwm_"}},
        });
}

TEST_F(Pulse_code, EveryRefusalHasItsText) {
    expect_refused_in_two_programs(
        head,
        {
            {"PULSIN TRISB.1, 1", "Must be a port.bit combination"},
            {"PULSIN 3, 1", "Must be a port.bit combination"},
            {"PWM 3, 100, 10", "3 is an unsupported variable type/value at this position"},
            {"PULSIN PORTB.1, W", "Must be an integer constant for the State"},
            {"PULSIN PORTB.1, W + 1", "Expressions cannot be used for State value"},
            {"RCIN PORTB.1, W", "Must be a Constant value for the State"},
            {"RCIN PORTB.1, W + 1", "Expressions cannot be used for the State value"},
            {"PULSOUT PORTB.0, 100, MAYBE", "Invalid initial state condition. High or Low only"},
            {"PULSOUT PORTB.0, 100,", "Initial state condition missing"},
            {"SERVO 5, 1500", "Must be a Port.Bit declaration for the Servo pin"},
            {"SERVO PORTB.3, \"A\"", "A Quoted character string is not supported at this position"},
            {"HPWM 1, HIGH, 1000", "Inline Commands not supported at this position"},
            {"HPWM 1, 128, 0", "The HPWM frequency cannot be 0"},
            {"POT PORTA.0, 255 X", "Unrecognised, Illegal or Unresolvable character found ' X '"},
            {"COUNTER PORTA.0, 10 X",
             "Unrecognised, Illegal or Unresolvable character found ' X '"},
            {"Declare CCP3_PIN = PORTA.2", "The HPWM pin must be a remappable pin (PORTB)"},
        });
}
