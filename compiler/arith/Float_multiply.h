#pragma once
// The float multiply units, unsigned and signed: their rows and registration.

#include "compiler/arith/Float_quotient_folds.h"

#include <span>

std::span<const float_frame::Float_row> float_multiply_rows();
std::span<const float_frame::Float_row> signed_float_multiply_rows();
void register_float_multiply_members();
void register_signed_float_multiply_members();
