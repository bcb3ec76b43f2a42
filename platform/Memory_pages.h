#pragma once
// The programs allocate many small blocks (a string a line, a record a symbol); on machines
// where every first touch of a 4 KiB page costs a trap into the kernel, that trap is much of
// their time. Called first thing in main, this lets the heap grow in large steps backed by
// 2 MiB pages where the kernel offers them, and nothing otherwise.
// Blocks up to largest_heap_block bytes come from the heap (and its large pages) rather than
// from mappings of their own; memory given back stays in the heap up to the same amount.
void use_large_memory_pages(int largest_heap_block = 32 << 20);
