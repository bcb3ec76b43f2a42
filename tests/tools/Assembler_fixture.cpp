/*
 * Joins source lines into one text, assembles it with a listing, and looks up sections, program
 * words, error texts and symbols in the result. A test calls assemble_lines first and hands the
 * assembly to the readers. What section_named and object_symbol find lies inside that assembly,
 * which must outlive it.
 */
#include "Assembler_fixture.h"

#include <gtest/gtest.h>

std::string asm_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

coff::Assembly assemble_lines(const std::vector<std::string>& lines, isa::Family family) {
    coff::Assembler_options options;
    options.family = family;
    options.listing = true;
    return coff::assemble(asm_text(lines), options);
}

const coff::Section& section_named(const coff::Assembly& assembly, const std::string& name) {
    for (const coff::Section& s : assembly.object.sections)
        if (s.name == name) return s;
    // This failure is not fatal, so the caller still needs a valid reference: an empty section
    // that outlives the call.
    ADD_FAILURE() << "no section " << name;
    static const coff::Section none;
    return none;
}

std::vector<std::uint32_t> program_words(const coff::Section& section) {
    std::vector<std::uint32_t> words;
    // A tail shorter than four bytes is dropped.
    for (std::size_t i = 0; i + 3 < section.data.size(); i += 4) {
        words.push_back(static_cast<std::uint32_t>(section.data[i]) |
                        static_cast<std::uint32_t>(section.data[i + 1]) << 8 |
                        static_cast<std::uint32_t>(section.data[i + 2]) << 16);
        EXPECT_EQ(section.data[i + 3], 0) << "phantom byte of word " << i / 4;
    }
    return words;
}

std::vector<std::string> error_lines(const coff::Assembly& assembly) {
    std::vector<std::string> out;
    for (const coff::Assembler_error& e : assembly.errors)
        out.push_back(coff::error_line("a.s", e));
    return out;
}

const coff::Symbol* object_symbol(const coff::Assembly& assembly, const std::string& name) {
    // Section symbols are passed over, as a section may share the name.
    for (const coff::Symbol& s : assembly.object.symbols)
        if (s.name == name && s.kind != coff::Symbol_kind::section) return &s;
    return nullptr;
}
