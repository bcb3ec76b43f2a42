#pragma once
// The procedure records and their lookups, and the procedure state that the symbol layer reads
// while a procedure's body is compiled. The PROC statement and the calls are in procedures/.

#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <array>
#include <cstdint>
#include <string>

struct Value_record;
#include <vector>

inline constexpr int max_procedure_params = 10;

// The body line of a procedure's first call of another one, for a message about that call.
struct Procedure_call_place {
    std::string called; // upper case
    int line_number = 0;
    std::uint8_t file_number = 0;
    std::string file_name;
};

// The result descriptor of a procedure.
struct Procedure_result {
    std::uint8_t has_result = 0;
    std::string result_name;
    std::string result_text;
    std::int32_t result_aux = 0;
    std::uint8_t result_type = type_byte;
    std::uint8_t result_signed = 0;
    std::uint8_t result_in_wreg = 0;
};

// The parameters of a procedure; only the first param_count entries carry meaning.
struct Procedure_params {
    std::uint8_t param_count = 0;
    std::array<std::string, max_procedure_params> param_names;
    std::array<std::string, max_procedure_params> param_texts;
    std::array<std::int32_t, max_procedure_params> param_aux{};
    std::array<std::uint8_t, max_procedure_params> param_types{};
    std::array<std::uint8_t, max_procedure_params> param_signed{};
    std::array<std::uint8_t, max_procedure_params> param_by_ref{};
};

// One procedure of the program, made from its template before pass 1: its parameters and
// result, as the calls read them, with what placing it needs.
struct Procedure_record : Procedure_params, Procedure_result {
    Procedure_record() { result_type = type_word; }
    std::string name; // upper case; the compare key
    std::string written_name;
    std::uint8_t placement_count = 0;
    SortedNameList called_names;
    std::vector<Procedure_call_place> call_places; // in the order of the body
    TextList body_lines;
};

extern std::vector<Procedure_record> procedure_table;
// The templates whose name was long enough to be read; placement runs its cycles only when
// there is one.
extern std::int32_t procedure_count;

// Adds the template of a procedure before pass 2 only, and only the first of a name (a
// duplicate has already been reported). The record is taken over unplaced, with the
// parameters past its param_count (at most max_procedure_params) left empty. Always true.
bool new_procedure_record(Procedure_record record);

// The index of the procedure of exactly that name, or -1.
int find_procedure(const std::string& name);
bool procedure_exists(const std::string& name);
// 0 for an unknown name.
std::uint8_t get_procedure_param_count(const std::string& name);
// 19 (no type) for an unknown name.
std::uint8_t get_procedure_result_type(const std::string& name);
// The parameters of the procedure; count 0 for an unknown name.
Procedure_params get_procedure_params(const std::string& name);
// An empty descriptor for an index outside the table.
Procedure_result get_procedure_result(int index);
// Store a parameter's (or the result's) auxiliary value: an array length, string size or bit
// number. False for an unknown name (or a parameter index outside the list).
bool set_procedure_param_aux(const std::string& name, int param_index, std::int32_t value);
bool set_procedure_result_aux(const std::string& name, std::int32_t value);
// The result of the procedure a call names where a value is wanted (an operand, an index);
// false, after "Unrecognised Procedure name" or "Procedure <NAME> has no return value" in
// pass 3, when the name is no procedure or the procedure returns nothing.
bool find_procedure_with_result(const std::string& name, Procedure_result& result);
// Reads "_CPROC_ <name>" at the scan position up to the call's arguments: the procedure's name
// and its result, as find_procedure_with_result finds them (false after its message).
bool read_procedure_result_call(std::string& name, Procedure_result& result);
// At a "_CPROC_" marker: reads it and the procedure's name, compiles the call with its
// arguments (in_expression as the call takes it) and gives the result variable's value. False
// (after its message) when the name is no procedure or the procedure returns nothing.
bool call_procedure_for_value(std::uint8_t in_expression, Value_record& value);

// The placement state of record index (0 outside the table).
std::uint8_t get_procedure_placement(int index);
// Raises the placement state of record index; false for an index outside the table.
bool mark_procedure_called(int index);
// Copy record index's body lines into procedure_body_scratch, and its called names into
// procedure_call_scratch; an index outside the table leaves the list empty.
bool copy_procedure_body(int index);
bool copy_procedure_calls(int index);
// One record's body lines and called names, copied out for placing it.
extern TextList procedure_body_scratch;
extern TextList procedure_call_scratch;

// 1 from a placed procedure's PROC statement to its end; 0 at the start of every pass.
extern std::uint8_t inside_procedure;
// The procedure whose PROC statement was compiled last (upper case, and as written); not
// cleared when the procedure ends. Local names are this name, "_" and the name.
extern std::string current_procedure_name;
extern std::string current_procedure_written_name;

void reset_procedure_state();
