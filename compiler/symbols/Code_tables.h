#pragma once
// Code-memory tables declared with DIM ... AS CODE or PSV.

#include <cstdint>
#include <string>

void declare_code_table(const std::string& name, const std::string& written, std::uint8_t psv);
