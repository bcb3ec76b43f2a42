#pragma once
// The programs allocate many small blocks (a string a line, a record a symbol); on machines
// where every first touch of a 4 KiB page costs a trap into the kernel, that trap is much of
// their time. Called first thing in main, this lets the heap grow in large steps backed by
// 2 MiB pages where the kernel offers them, and nothing otherwise.
void use_large_memory_pages();
