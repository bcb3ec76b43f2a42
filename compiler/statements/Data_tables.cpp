#include "compiler/statements/Data_tables.h"

std::uint32_t edata_count = 0;

void reset_data_tables_state() {
    edata_count = 0;
}
