/*
 * Builds paths to the device fact files, preferring the environment's folder over the source tree;
 * existence is not checked.
 */
#include "support/Device_facts.h"

#include <cstdlib>

std::filesystem::path device_facts_folder() {
    if (const char* env = std::getenv("ZENT_DEVICE_FACTS")) return env;
    return std::filesystem::path(ZENT_SOURCE_ROOT) / "tests" / "devices" / "facts";
}

std::filesystem::path device_facts_file(const std::string& device) {
    return device_facts_folder() / (device + ".txt");
}
