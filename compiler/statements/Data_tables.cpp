/*
 * Owns the EEPROM data collected from EDATA: a count, a fixed array of texts and a used flag. The
 * resets return the three together, so that the count and the texts keep agreeing.
 */
#include "compiler/statements/Data_tables.h"

#include "compiler/scan/Diagnostics.h"

std::uint32_t edata_count = 0;
std::array<std::string, max_edata_entries> edata_entries;
std::uint8_t edata_used = 0;

int parse_data_table_items(TextList&, int, Type_code) {
    not_built_yet("parse_data_table_items");
    return 0;
}

void compile_cdata() {
    not_built_yet("compile_cdata");
}

void compile_edata() {
    not_built_yet("compile_edata");
}

void reset_data_tables_pass_state() {
    edata_count = 0;
    // The array keeps its size; its strings are emptied.
    for (std::string& entry : edata_entries) entry.clear();
    edata_used = 0;
}

void reset_data_tables_state() {
    reset_data_tables_pass_state();
}
