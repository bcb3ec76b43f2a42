/*
 * Holds one constant table of operand signatures and hands it out by reference; nothing is
 * computed or changed at run time. In the first 64 entries left and right run through BT, NM, BI,
 * WD and the destination through WR, BT, BI, WD, so an index is 16 times left plus 4 times right
 * plus destination: WD__NM__WD is 48 + 4 + 3 = 55. The dword entries after them follow no such
 * formula, so their places can only be read from the list.
 */
#include "compiler/arith/Integer_member_set.h"

namespace {

// clang-format off
constexpr std::array<std::string_view, integer_member_count> signatures = {
    "BT__BT__WR", "BT__BT__BT", "BT__BT__BI", "BT__BT__WD", "BT__NM__WR", "BT__NM__BT",
    "BT__NM__BI", "BT__NM__WD", "BT__BI__WR", "BT__BI__BT", "BT__BI__BI", "BT__BI__WD",
    "BT__WD__WR", "BT__WD__BT", "BT__WD__BI", "BT__WD__WD", "NM__BT__WR", "NM__BT__BT",
    "NM__BT__BI", "NM__BT__WD", "NM__NM__WR", "NM__NM__BT", "NM__NM__BI", "NM__NM__WD",
    "NM__BI__WR", "NM__BI__BT", "NM__BI__BI", "NM__BI__WD", "NM__WD__WR", "NM__WD__BT",
    "NM__WD__BI", "NM__WD__WD", "BI__BT__WR", "BI__BT__BT", "BI__BT__BI", "BI__BT__WD",
    "BI__NM__WR", "BI__NM__BT", "BI__NM__BI", "BI__NM__WD", "BI__BI__WR", "BI__BI__BT",
    "BI__BI__BI", "BI__BI__WD", "BI__WD__WR", "BI__WD__BT", "BI__WD__BI", "BI__WD__WD",
    "WD__BT__WR", "WD__BT__BT", "WD__BT__BI", "WD__BT__WD", "WD__NM__WR", "WD__NM__BT",
    "WD__NM__BI", "WD__NM__WD", "WD__BI__WR", "WD__BI__BT", "WD__BI__BI", "WD__BI__WD",
    "WD__WD__WR", "WD__WD__BT", "WD__WD__BI", "WD__WD__WD", "BT__DW__WR", "NM__DW__WR",
    "WD__DW__WR", "DW__BT__WR", "DW__NM__WR", "DW__WD__WR", "DW__DW__WR", "BT__BT__DW",
    "BT__NM__DW", "BT__BI__DW", "BT__WD__DW", "BT__DW__BT", "BT__DW__BI", "BT__DW__WD",
    "BT__DW__DW", "NM__BT__DW", "NM__NM__DW", "NM__BI__DW", "NM__WD__DW", "NM__DW__BT",
    "NM__DW__BI", "NM__DW__WD", "NM__DW__DW", "BI__BT__DW", "BI__NM__DW", "BI__BI__DW",
    "BI__WD__DW", "WD__BT__DW", "WD__NM__DW", "WD__BI__DW", "WD__WD__DW", "WD__DW__BT",
    "WD__DW__BI", "WD__DW__WD", "WD__DW__DW", "DW__BT__BT", "DW__BT__BI", "DW__BT__WD",
    "DW__BT__DW", "BI__DW__WR", "BI__DW__BT", "BI__DW__BI", "BI__DW__WD", "BI__DW__DW",
    "DW__BI__WR", "DW__BI__BT", "DW__BI__BI", "DW__BI__WD", "DW__BI__DW", "DW__NM__BT",
    "DW__NM__BI", "DW__NM__WD", "DW__NM__DW", "DW__WD__BT", "DW__WD__BI", "DW__WD__WD",
    "DW__WD__DW", "DW__DW__BT", "DW__DW__BI", "DW__DW__WD", "DW__DW__DW",
};
// clang-format on

} // namespace

// The array and the literals its views point at have static storage, so a caller may keep the
// reference for the whole run.
const std::array<std::string_view, integer_member_count>& integer_member_set() {
    return signatures;
}
