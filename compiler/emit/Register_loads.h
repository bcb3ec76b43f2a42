#pragma once
// Zero and sign extension of a byte in a register, and loads of a byte into a chosen W
// register as an extended word.

#include <string>

// An indirect destination takes the extended word through W0.
void emit_ze_reg(const std::string& src, const std::string& dst);
void emit_se_reg(const std::string& src, const std::string& dst);
// W0 is left alone unless wreg is W0.
void load_byte_to_wreg_ze(const std::string& src, const std::string& wreg);
void load_byte_to_wreg_se(const std::string& src, const std::string& wreg);
// Through W0, then extended into wreg.
void move_byte_to_wreg_ze_via_w0(const std::string& src, const std::string& wreg);
void move_byte_to_wreg_se_via_w0(const std::string& src, const std::string& wreg);
