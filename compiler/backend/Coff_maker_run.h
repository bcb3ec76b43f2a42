#pragma once
// The COFF debug file, made from the listing by the COFF maker.

// Makes "<source>.cof"; false when no file was produced.
bool make_cof_file();
