#pragma once
// The float divide units, unsigned and signed: their rows and registration.

#include "compiler/arith/Float_quotient_folds.h"

#include <span>

std::span<const float_frame::Float_row> float_divide_rows();
std::span<const float_frame::Float_row> signed_float_divide_rows();
void register_float_divide_members();
void register_signed_float_divide_members();
