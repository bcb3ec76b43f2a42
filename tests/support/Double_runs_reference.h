#pragma once
// Shared pieces of the double operator runs: an operand as a double member loads it, a double
// result as the destination stores it, the grid of an operator and a double read from RAM.

#include "support/Block_statement_fixture.h"
#include "support/Value_grid.h"

#include <cstdint>
#include <string>
#include <vector>

// True for a byte, word or dword declared signed.
bool is_signed_kind(Kind kind);

// An operand as the member loads it: a double by its bits, a float widened, a constant the
// nearest double, a bit 0 or 1, an integer variable by its declared type, in a signed
// expression too (an unsigned word of 40000 is 40000.0 beside a signed one).
std::uint64_t loaded_double(Kind kind, const Value& x);

// A double result into the destination kind: a double's bits, a float the nearest single, a bit
// bit 0 of the unsigned conversion, an integer by ___fixdfsi into a destination declared
// signed, else by ___fixunsdfsi, whatever the expression's signs.
std::int64_t stored_double(Kind dest, std::uint64_t result);

// The grid of "{L} op {R}" into the destination, over the values (empty: the kinds' edges).
Grid operator_grid(Kind dest, const std::string& source, Kind left, Kind right, Reference reference,
                   std::vector<std::vector<std::string>> values);

// Operand values most double operator grids share: doubles across zero, one, tenths, the
// largest finite, the smallest subnormal, infinity and NaN; a few of them beside an integer
// (whose edges the member grids cross with every double); floats; double constants.
extern const std::vector<std::string> edge_doubles;
extern const std::vector<std::string> few_edge_doubles;
extern const std::vector<std::string> edge_floats;
extern const std::vector<std::string> double_constants;

// The bits of the double variable after the run.
std::uint64_t double_at(const Program_run& run, const std::string& name);
