#include "compiler/library/Fp_routine_text.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string>

namespace {

std::string_view trimmed(std::string_view line) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

void write_line(std::string_view line) {
    if (line.empty()) return;
    if (line.front() == '.')
        lib_emit_line(std::string(line));
    else if (line.back() == ':')
        lib_emit_label(std::string(line.substr(0, line.size() - 1)));
    else
        lib_emit_instruction(std::string(line));
}

} // namespace

void write_routine_text(std::string_view text) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        write_line(trimmed(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

void write_routine_text(const Fp_routine_text& routine) {
    for (std::string_view block : routine.requests) request_library_routine(block);
    write_routine_text(routine.text);
}

std::span<const Fp_routine_text* const> fp_routine_texts() {
    static const Fp_routine_text* const all[] = {
        &funpack_text,  &funpack2_text,   &fpack_text,     &fpropagate_nan_text,
        &fchop_text,    &fcompare_text,   &subsf3_text,    &addsf3_text,
        &mulsf3_text,   &divsf3_text,     &fixsfsi_text,   &fixunssfsi_text,
        &floatsisf_text, &modff_text,     &frexpf_text,    &ldexpf_text,
        &fmodrem_text,
        // The maths texts
        &sqrtf_text, &log10f_text, &logf_text, &expf_text, &powf_text, &sincosf_text,
        &asinacosf_text, &atanf_text, &atan2f_text,
        // The rounding entries
        &floorf_text, &ceilf_text, &rounding_text, &nearestf_text,
        // The double operations
        &subdf3_text, &adddf3_text, &muldf3_text, &divdf3_text,
        // The double conversions
        &floatsidf_text, &floatdidf_text, &floatundidf_text, &fixdfsi_text, &fixunsdfsi_text,
        &truncdfsf2_text, &extendsfdf2_text,
        // The double comparisons and the classifier
        &nedf2_text, &gtdf2_text, &eqdf2_text, &dcompare_text, &dtype_text,
        // The double rounding entries
        &floorl_text, &ceill_text, &double_rounding_text, &nearestl_text, &fmodl_text,
        // The double helpers
        &dunpack_text, &dunpack2_text, &dpack_text, &dpropagate_nan_text, &dchop_text,
        // The double remainders and the fraction split
        &moddf3_text, &dmodrem_text, &moddf_text,
        // The double arc sines and arc tangents
        &asinacosfl_text, &atanl_text, &atan2l_text,
        // The double power
        &powl_text,
        // The double sine, cosine and tangent
        &sincosfl_text, &tanl_text,
        // The double square root, scaling and splitting
        &sqrtl_text, &ldexpl_text, &frexpl_text,
        // The double exponential and logarithms
        &expl_text, &log10l_text, &logl_text,
    };
    return all;
}

const Fp_routine_text* fp_routine_text_for(std::string_view entry) {
    for (const Fp_routine_text* routine : fp_routine_texts())
        if (routine->entry == entry) return routine;
    return nullptr;
}
