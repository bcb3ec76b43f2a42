#pragma once
// The float and double output routines: an optional minus sign, the integral part in decimal
// through __out__dec32, and, when W8's low byte asks for places, a point and that many
// fractional digits, each the integer part of the fraction times ten after the library's
// nearest-value adjustment (the last digit is cut, never rounded). An adjustment that would
// make a product of exactly ten is taken back below ten, so a value whose digits are 9s below
// the cut prints those 9s (0.99999988 with three places prints 0.999, not 0.000).
//
// __out__float takes the single in W3:W2, __out__double the double in W5:W4:W3:W2. Both use
// W12 and W13 for their own data and keep the string sink's pointer in PP0 meanwhile, so the
// caller sees W12 advanced by the characters written, as with the integer routines. W6, W7,
// W9, W10, W11 and W8's high byte are kept; W8's low byte ends at 0. The soft-float calls
// leave the integral part in W11:W10 (W13:W12:W11:W10), so W11, the sink's write limit, is
// taken back from the stack before anything is sent behind one of them.
//
// When the program has the flow-controlled SEROUT with a time-out, the carry of every send is
// tested: a refusal returns at once with it clear, the stack and the kept registers restored;
// a complete output returns with it set.

void write_out_float_routine();
void write_out_double_routine();
