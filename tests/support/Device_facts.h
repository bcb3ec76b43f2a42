#pragma once
// The hardware facts of the three devices, kept in tests/devices/facts/ (one plain-data file a
// device, "PIC24FJ64GA002.txt"), which the device-description, simulator and linker-script
// tests hold their tables to. ZENT_DEVICE_FACTS names another folder to read them from.

#include <filesystem>
#include <string>

std::filesystem::path device_facts_folder();
// The file of one device: "PIC24FJ64GA002", "PIC24HJ128GP502", "dsPIC33FJ128GP802".
std::filesystem::path device_facts_file(const std::string& device);
