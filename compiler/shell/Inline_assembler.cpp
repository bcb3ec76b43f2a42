#include "compiler/shell/Inline_assembler.h"

// The instruction statements come with their own unit; until then no word is claimed here, so
// such a statement is compiled as an assignment and its error names the assignment compiler.
bool compile_inline_instruction() {
    return false;
}
