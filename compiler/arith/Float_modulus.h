#pragma once
// The float remainder units, unsigned and signed: their rows and registration.

#include "compiler/arith/Float_quotient_folds.h"

#include <span>

std::span<const float_frame::Float_row> float_modulus_rows();
std::span<const float_frame::Float_row> signed_float_modulus_rows();
void register_float_modulus_members();
void register_signed_float_modulus_members();
