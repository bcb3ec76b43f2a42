#pragma once
// PRINT (and LCDOUT) to the declared LCD.

#include <cstdint>

// PRINT item, ...
void compile_print();
// One item of the list at the scan position, for the display kind lcd (lcd_type's values);
// the scan position is left on the separator after it. False when the item failed (after its
// message) or ends the list.
bool compile_print_item(std::int32_t lcd);
