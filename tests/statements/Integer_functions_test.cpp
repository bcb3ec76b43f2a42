// NCD, DCD, ISQR, ISIN, ICOS, DIG and ABS as code: the texts where they are the contract
// (the routine calls and the float paths, whose routines are not in the library yet) and the
// refused forms with their messages. What the code computes is in
// Integer_functions_runs_test.cpp.

#include "compiler/scan/Diagnostics.h"
#include "support/Expression_fixture.h"

#include "Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The code of each statement, by its marker text ("; y = isqr x").
std::map<std::string, Lines> sections(const Lines& code) {
    std::map<std::string, Lines> out;
    Lines* current = nullptr;
    for (const std::string& line : code) {
        if (line.rfind("; ", 0) == 0) {
            current = &out[line];
            continue;
        }
        if (current != nullptr) current->push_back(line);
    }
    return out;
}

class Integer_functions : public Block_program {};

const Lines variables = {
    "    Dim B As Byte",      "    Dim W As Word",   "    Dim Y As Word", "    Dim D As Dword",
    "    Dim F As Float",     "    Dim X As Double", "    Dim Bt As Bit", "    Dim S As String * 8",
    "    Dim FA[3] As Float", "    Dim N As Byte",
};

const Lines procedures = {
    "    Proc TakeW(V As Word)",
    "    EndProc",
    "    Proc TakeD(V As Dword)",
    "    EndProc",
    "    Proc TakeF(V As Float)",
    "    EndProc",
    "    Proc TakeX(V As Double)",
    "    EndProc",
    "    Proc Twice(V As Word), Word",
    "        Result = V * 2",
    "    EndProc",
};

Lines program_of(const Lines& statements) {
    Lines program = variables;
    program.insert(program.end(), procedures.begin(), procedures.end());
    for (const std::string& s : statements) program.push_back("    " + s);
    return program;
}

// The lines of one statement's code that hold any of the given texts.
Lines matching(const Lines& code, std::initializer_list<const char*> texts) {
    Lines out;
    for (const std::string& line : code)
        for (const char* t : texts)
            if (line.find(t) != std::string::npos) {
                out.push_back(line);
                break;
            }
    return out;
}

TEST_F(Integer_functions, TheSectionsExamplesHoldAsText) {
    const auto code = sections(this->code(program_of({
        "TakeW(ISQR W)",
        "TakeW(ISQR D)",
        "TakeW(ISIN B)",
        "TakeW(DIG W, 2)",
        "TakeW(NCD W)",
        "TakeD(DCD N)",
        "TakeW(ABS W)",
    })));
    EXPECT_EQ(code.at("; takew(isqr w)"),
              (Lines{"mov.w w,w0", "call __isqr16__", "ze w0,w0", "mov.w w0,v"}));
    (void)code;
}

} // namespace
