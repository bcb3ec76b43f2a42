#pragma once
// The float comparison entries. Each loads W4 with the result that __fcompare gives for an
// unordered pair (a NaN on either side), chosen so that the entry's own relation is false for
// it, and inequality true; then __fcompare runs with a in W0:W1 and b in W2:W3.

// The boolean forms: no .global line; W0 = 1 when the relation holds, else 0.
void write_bnesf2_routine();
void write_beqsf2_routine();
void write_bgesf2_routine();
void write_blesf2_routine();
void write_bgtsf2_routine();
void write_bltsf2_routine();

// The chained entries return __fcompare's W0 and flags. Each falls into the next entry
// written, the last into __fcompare; one that a later required entry would separate from
// __fcompare jumps there instead.
void write_nesf2_routine();
void write_eqsf2_routine();
void write_gesf2_routine();
void write_lesf2_routine();
void write_gtsf2_routine();
void write_ltsf2_routine();
