#pragma once
// Encodes assembler lines for the instruction tests, with a small expression reader that
// knows the test program's symbols.
//
// Symbols: cnt 0x0802 and odd 0x0803 (near data), far 0x2000 (past the near 8K), top 0xFFFE,
// a 0x0804 (a variable named like accumulator A), WREG0 0, WREG2 4, SR 0x0042, U1STA 0x0222,
// PP_UTXEN 10, the status-bit equates C 0, Z 1, OV 2, N 3, DC 8; code labels start 0x0400, high
// 0x012346, the local labels 1b 0x0F00, 1f 0x1100, 2f 0x1110. "ext" and the special operators
// (tbloffset(...) and the like) are not known yet: tag 7 and tag 9. "$" is the line's address.

#include "tools/common/Instruction_encoder.h"

#include <cstdint>
#include <string>

isa::Encoding encode_line(const std::string& line, isa::Family family = isa::Family::pic24f,
                          std::uint32_t address = 0x1000);
// The operands of a line as the parser reads them (mnemonic up to the first blank or comma).
isa::Operand_list parse_line_operands(const std::string& line, std::uint32_t address = 0x1000);
isa::Expression_value read_test_expression(std::string_view text, std::uint32_t address);
