#pragma once
// The jump tables of BRANCH, BRANCHL and ON ... GOTO/GOTOL/GOSUB.

// BRANCH index, [label, ...].
void compile_branch();
// BRANCHL index, [label, ...]: every entry reaches all of code memory.
void compile_branchl();
// ON index GOTO|GOTOL|GOSUB label, ...
void compile_on_goto();
