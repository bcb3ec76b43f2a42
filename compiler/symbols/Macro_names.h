#pragma once
// The table of user macro names, which the statement-start scan fills in pass 1 and every
// later pass consults, the switch that keeps source markers out of a macro's body, and the
// state of the macro machinery (procedures/Macros writes it) that the rest of the compiler
// consults.

#include <array>
#include <cstdint>
#include <string>

inline constexpr int macro_table_size = 300;

struct Macro_entry {
    std::string name; // upper case; empty marks a free entry
    std::uint8_t return_type = 0;
    std::uint8_t used = 0;
    std::uint8_t return_signed = 0; // 1 for a SByte, SWord or SDword return
};

extern std::array<Macro_entry, macro_table_size> macro_table;
extern std::uint8_t last_macro_return_type;   // of the macro the last find_macro found; 1 if none
extern std::uint8_t last_macro_return_signed; // its return_signed; 0 if none
extern std::uint8_t outside_macro_definition; // 0 while a definition's header and body compile
extern std::int32_t max_macro_params;
extern std::uint8_t macro_params_enabled;
extern std::uint8_t inside_macro_definition;
extern std::string current_macro_name; // the macro being defined; "" at each pass start
extern std::uint8_t user_macro_used;   // a definition was compiled in this pass

// Pass 1 records the name; later passes report a clash with a variable of the same name.
void register_macro_name(const std::string& name);
// Whether the name is a registered macro (never in pass 1); sets last_macro_return_type.
bool find_macro(std::uint8_t report, const std::string& name);
// The item just read or peeked (item_text) names a user macro where an operand is wanted:
// error 34 with the item. True when refused.
bool refuse_macro_name();
// The first entry of that name, or nullptr.
Macro_entry* macro_entry_named(const std::string& name);

// Empties every entry of the table.
void clear_macro_table();
