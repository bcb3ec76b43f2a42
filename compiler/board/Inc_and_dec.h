#pragma once
// INC and DEC: one added to or taken from a numeric variable or array element.

// INC or INCREMENT variable.
void compile_increment();
// DEC or DECREMENT variable.
void compile_decrement();
