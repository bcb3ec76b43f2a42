#pragma once
// The FOR ... NEXT loop.

// FOR var = start TO end [STEP step], its body and its NEXT.
void compile_for_statement();
