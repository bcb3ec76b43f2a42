/*
 * Keeps the tables of status bit and peripheral bit names and tells whether a name is one of them.
 * Lookup tables built from the status tables at compile time let most names be turned away by
 * first letter or length before any text is compared. The one changing state is
 * status_bits_with_dsp, which is read anew at each lookup, so it has to be set for the device
 * before names are tested.
 */
#include "compiler/symbols/Device_equate_names.h"

#include <algorithm>

std::uint8_t status_bits_with_dsp = 0;

namespace {

// Names stand here without "PP_", which is_device_equate_name strips before it searches. The size
// is written out, so it must change with the list: one name too few would leave an empty entry at
// the end.
constexpr std::array<std::string_view, 48> peripheral_bits{
    "U1TXIF",  "UTXEN",   "ACKEN",  "CREN",    "EEPGD",   "GO_DONE", "ACONV",  "ADON",
    "OERR",    "PEN",     "RCEN",   "RCIF",    "RD",      "RSEN",    "R_W",    "SEN",
    "T2CKPS0", "T2CKPS1", "TMR2ON", "WR",      "WREN",    "SE0",     "USBEN",  "TRNIF",
    "TRNIE",   "UERRIE",  "UERRIF", "STALLIE", "STALLIF", "URSTIF",  "URSTIE", "URXDA",
    "UTXBF",   "SOFIF",   "SOFIE",  "IDLEIF",  "IDLEIE",  "ACTVIE",  "ACTVIF", "SUSPND",
    "EPSTALL", "PKTDIS",  "RESUME", "TRSTAT",  "ACKDT",   "TBF",     "I2COV",  "PSV",
};

// The PIC24F and PIC24H parts have no DSP bits.
constexpr std::array<Status_bit, 9> status_bits_plain{{{"C", 0},
                                                       {"Z", 1},
                                                       {"OV", 2},
                                                       {"N", 3},
                                                       {"RA", 4},
                                                       {"DC", 8},
                                                       {"IPL0", 5},
                                                       {"IPL1", 6},
                                                       {"IPL2", 7}}};
// Repeats the nine plain bits at the same positions and adds bits 9 to 15. The plain table is not
// sorted by position (DC, bit 8, comes before IPL0), so take the position from the bit field, not
// from the index.
constexpr std::array<Status_bit, 16> status_bits_dsp{{{"C", 0},
                                                      {"Z", 1},
                                                      {"OV", 2},
                                                      {"N", 3},
                                                      {"RA", 4},
                                                      {"IPL0", 5},
                                                      {"IPL1", 6},
                                                      {"IPL2", 7},
                                                      {"DC", 8},
                                                      {"DA", 9},
                                                      {"SAB", 10},
                                                      {"OAB", 11},
                                                      {"SB", 12},
                                                      {"SA", 13},
                                                      {"OB", 14},
                                                      {"OA", 15}}};

// The first letters of the status bits and of "PP_": a name that starts otherwise is none of
// the equates, and most names are told so by this alone.
constexpr std::array<bool, 256> equate_first_letters = [] {
    // Both tables are merged because the device's own is known only at run time. The cast to
    // unsigned char keeps a character above 127 from becoming a negative index.
    std::array<bool, 256> letters{};
    for (const Status_bit& bit : status_bits_plain)
        letters[static_cast<unsigned char>(bit.name[0])] = true;
    for (const Status_bit& bit : status_bits_dsp)
        letters[static_cast<unsigned char>(bit.name[0])] = true;
    letters['P'] = true;
    return letters;
}();

// The first letters of the status bits alone: a short name that starts otherwise ("PP0", the
// expression temporaries) is none of them.
constexpr std::array<bool, 256> status_bit_first_letters = [] {
    std::array<bool, 256> letters{};
    for (const Status_bit& bit : status_bits_plain)
        letters[static_cast<unsigned char>(bit.name[0])] = true;
    for (const Status_bit& bit : status_bits_dsp)
        letters[static_cast<unsigned char>(bit.name[0])] = true;
    return letters;
}();

// The longest status bit's name: a longer name is none of them.
constexpr std::size_t longest_status_bit = [] {
    // Comes to 4, from "IPL0". The lookup relies on each "PP_" name being longer than this: the
    // shortest, "PP_RD", has 5 characters.
    std::size_t longest = 0;
    for (const Status_bit& bit : status_bits_plain) longest = std::max(longest, bit.name.size());
    for (const Status_bit& bit : status_bits_dsp) longest = std::max(longest, bit.name.size());
    return longest;
}();

} // namespace

// The type is compared as an upper-case character code; a core other than 24 gives true whatever
// the type.
bool family_has_dsp_bits(std::int32_t core, std::int32_t type) {
    return !(core == 24 && (type == 'F' || type == 'H'));
}

std::span<const Status_bit> status_register_bits(bool with_dsp) {
    if (with_dsp) return status_bits_dsp;
    return status_bits_plain;
}

std::span<const Status_bit> status_register_bits() {
    return status_register_bits(status_bits_with_dsp == 1);
}

std::span<const std::string_view> library_peripheral_bits() {
    return peripheral_bits;
}

bool is_device_equate_name(std::string_view name) {
    // The empty test has to come first, as name[0] needs a character.
    if (name.empty() || !equate_first_letters[static_cast<unsigned char>(name[0])]) return false;
    if (name.size() <= longest_status_bit) {
        if (!status_bit_first_letters[static_cast<unsigned char>(name[0])]) return false;
        // Only the device's own table decides: "DA" passes both letter tests but matches only
        // while status_bits_with_dsp is 1.
        for (const Status_bit& bit : status_register_bits())
            if (bit.name == name) return true;
        return false;
    }
    // Longer names with a status bit's first letter, such as "RESULT", get this far and are
    // dropped here. "PP_RCIF" goes on as "RCIF" and is found.
    if (!name.starts_with("PP_")) return false;
    name.remove_prefix(3);
    for (std::string_view bit : peripheral_bits)
        if (bit == name) return true;
    return false;
}

void reset_device_equate_names_state() {
    // Back to the plain table until the flag is set again.
    status_bits_with_dsp = 0;
}
