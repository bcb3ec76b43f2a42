#pragma once
// Procedure records for tests that compile calls without reading templates: a short
// description of each procedure becomes the record the template reader would make.

#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <string>
#include <vector>

struct Param {
    std::string name; // the parameter's own name; the variable is <PROC>_<name>
    Type_code type;
    std::int32_t aux = 0; // an array length, a string size or the bit number of a bit
    bool is_signed = false;
    bool by_ref = false;
    std::string text = ""; // the variable the argument goes into, when not the parameter's own
};

struct Proc {
    std::string name;
    std::vector<Param> params;
    Type_code result_type = type_word;
    bool has_result = false;
    std::int32_t result_aux = 0;
};

inline Procedure_record record_of(const Proc& proc) {
    Procedure_record r;
    r.name = proc.name;
    r.written_name = proc.name;
    r.param_count = static_cast<std::uint8_t>(proc.params.size());
    for (std::size_t i = 0; i < proc.params.size(); ++i) {
        const Param& p = proc.params[i];
        r.param_names[i] = proc.name + "_" + p.name;
        r.param_texts[i] = p.text.empty() ? r.param_names[i] : p.text;
        r.param_aux[i] = p.aux;
        r.param_types[i] = p.type;
        r.param_signed[i] = p.is_signed ? 1 : 0;
        r.param_by_ref[i] = p.by_ref ? 1 : 0;
    }
    r.has_result = proc.has_result ? 1 : 0;
    if (proc.has_result) {
        r.result_name = proc.name + "_RESULT";
        r.result_text = r.result_name;
    }
    r.result_type = proc.result_type;
    r.result_aux = proc.result_aux;
    return r;
}
