#pragma once
// The port register names: PORTx, LATx, TRISx and their high-byte names PORTxH, LATxH,
// TRISxH for the port letters A to K (there is no port I).

#include <string>
#include <string_view>

// PORTx, PORTxH, LATx or LATxH.
bool is_port_or_latch_name(std::string_view name);
// Any of the six names of a port.
bool is_port_register_name(std::string_view name);

// The register of the same port, keeping the high-byte form of the name given.
std::string to_latch_register_name(std::string_view name);
std::string to_port_register_name(std::string_view name);
std::string to_tris_register_name(std::string_view name);
// The 16-bit register of the same port, whatever form the name had.
std::string to_latch_base_name(std::string_view name);
std::string to_port_base_name(std::string_view name);
std::string to_tris_base_name(std::string_view name);
