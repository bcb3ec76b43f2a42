#include "compiler/core/Library_routine_table.h"

#include "platform/Letter_case.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

std::vector<std::uint8_t> routine_required_flag;
std::vector<std::uint8_t> routine_suppress_flag;
std::uint8_t hbus_in_use = 0;
std::uint8_t string_output_in_use = 0;
std::uint8_t onewire_presence_check = 0;
std::array<std::uint8_t, 4> reserved_output_branch{};
std::array<std::uint8_t, 4> reserved_input_branch{};
std::array<std::uint8_t, 4> reserved_input_timeout_branch{};

namespace {

// The routine blocks in writing order, family by family. __print has two alternative blocks
// that PRINT, CLS and CURSOR request alike; the LCD type picks the text, and at most one is
// written. The label therefore reaches the first (character LCD) block, whose flag stands for
// both forms. __MathError, the lookup tables and the start-up code follow the last block; they
// have no required flag and are not in the table.
//
// The floating-point entries that code calls carry their stack need (see
// Library_routine_block), measured in the simulator over their deepest paths; the helpers
// only they reach (unpacking, packing, the shared comparison and chop, __dmodrem under the
// double remainders) are counted in those entries and carry none of their own.
// clang-format off
constexpr Library_routine_block routine_blocks[] = {
    // Tone generation (DTMFOUT, FREQOUT)
    {"__dtmfout_"}, {"__DTMF_GetFreq_"}, {"__DTMF_LattTable_"}, {"__DTMF_FreqTable_"},
    {"__freqout1_"}, {"__freqout_"},
    // Integer sine and cosine
    {"__icos8_"}, {"__isin8_"},
    // Keypad scan
    {"__inkey__"},
    // Comparison test helper
    {"t__gt"}, {"t__lt"}, {"t__st"},
    // Pulse counter
    {"__counter_"},
    // String trimming
    {"__Trim__code_memory"}, {"__Trim__RAM"}, {"__RightTrim__code_memory"}, {"__RightTrim__RAM"},
    {"__LeftTrim__code_memory"}, {"__LeftTrim__RAM"},
    // Substrings into RAM
    {"__leftstring__code_memory"}, {"__midstring__RAM"}, {"__midstring__code_memory"},
    {"__rightstring__RAM"}, {"__rightstring__code_memory"},
    // Case conversion
    {"__toupper__code_memory"}, {"__toupper__self_RAM"}, {"__toupper__RAM"},
    {"__tolower__code_memory"}, {"__tolower__self_RAM"}, {"__tolower__RAM"},
    // Substrings to the output routine
    {"__leftstring__RAM_out"}, {"__leftstring__code_out"}, {"__midstring__RAM_out"},
    {"__midstring__code_out"}, {"__rightstring__RAM_out"}, {"__rightstring__code_out"},
    // Alphanumeric LCD clear and cursor
    {"_alcd__cls_", "__gen__cls"}, {"__cursor"}, {"__lcd__const_cursor", "__const_cursor"},
    // Numeric input conversion
    {"__in__binary_"}, {"__in__hex_"}, {"__in__decimal_"}, {"valdec__32"}, {"valhex__32"},
    {"valbin__32"}, {"__in__binary_32"}, {"__in__hex_32"}, {"__in__decimal_32"},
    // Number output conversion
    {"__out__float"}, {"__out__double"}, {"__out__sbin32"}, {"__out__bin32"}, {"__out__sbin8"},
    {"__out__sbin16"}, {"__out__bin8"}, {"__out__bin16"}, {"__out__shex32"}, {"__out__hex32"},
    {"__out__shex8"}, {"__out__shex16"}, {"__out__hex8"}, {"__out__hex16"}, {"__out__sdec8"},
    {"__out__sdec16"}, {"__out__dec8"}, {"__out__dec16"}, {"_send__it"}, {"__out__sign16"},
    {"__out__sdec32"}, {"__out__dec32"}, {"__out__sign32"},
    // Repeat and PRINT
    {"__rep"}, {"__print__code_string"},
    {"__print"}, // character LCD form; the one a request of __print reaches
    {"__print"}, // graphic LCD form, written instead of the first
    // Graphic LCD
    {"_glcd__cls_"}, {"_glcd__cursor_"}, {"_glcd__square_"}, {"_Glcd__Circle_"}, {"_Glcd__LineTo_"},
    {"_Glcd__Line_"}, {"_glcd__plot_"}, {"_glcd__unplot_"}, {"__KS0108_hSetPixel"},
    {"_glcd__readpixel_"}, {"_Glcd__WriteByte_"}, {"_Glcd__ReadByte_"}, {"_Glcd__ReadByte_Direct"},
    {"__KS0108_hCheckPage_"}, {"__KS0108_hStrobeEN_"}, {"__KS0108_hWaitForIdle_"},
    {"__KS0108_hSendLCD_"}, {"__KS0108_hSendCommand_"}, {"__KS0108_hSendData_"},
    {"__KS0108_hGetData_"}, {"__KS0108_hSetPosition_"}, {"__KS0108_hInitialise_"},
    {"__glcd__code_string"}, {"__glcd__code_write"}, {"__glcd__code_udg_write"},
    // Software serial (SERIN, SEROUT)
    {"__serin_flow_"}, {"__serin_flow_timeout_"}, {"__serin_timeout_"}, {"__serin_"},
    {"__serin_getbyte_"}, {"__serout_flow_timeout_"}, {"__serout_flow_"}, {"__serout_"},
    {"__serout_putbyte_"}, {"__serout_getflow_"}, {"__serinout_shortdelay_"},
    {"__serinout_bitdelay_"},
    // RSOUT and RSIN
    {"__rsout"}, {"rsout_sr__dly"}, {"__rsin__to"}, {"__rsin"}, {"__rsin__getbyte"}, {"__sr__dly_"},
    // Hardware UART 1 to 4
    {"__hrsin1__to"}, {"__hrsin1"}, {"__hrsin1__getbyte"}, {"__hrsout1"},
    {"__hserial1_calc_parity"}, {"__hrsin2__to"}, {"__hrsin2"}, {"__hrsin2__getbyte"},
    {"__hrsout2"}, {"__hserial2_calc_parity"}, {"__hrsin3__to"}, {"__hrsin3"},
    {"__hrsin3__getbyte"}, {"__hrsout3"}, {"__hserial3_calc_parity"}, {"__hrsin4__to"},
    {"__hrsin4"}, {"__hrsin4__getbyte"}, {"__hrsout4"}, {"__hserial4_calc_parity"},
    // Byte send and receive dispatch
    {"__send__byte_"}, {"__receive__byte_"},
    // Hardware PWM
    {"__hpwm_"},
    // 1-wire
    {"__oread_"}, {"__owrite_"}, {"__owreset1_"}, {"__owreset2_"}, {"__owreset_"},
    // Hardware I2C
    {"hbusin__no_stop_ack"}, {"hbusin__with_stop"}, {"hbusin__no_stop"},
    {"_hbusin__stop_after_byte_"}, {"hbusout__with_no_start"}, {"hbusout__with_stop"},
    {"hbusout__with_start_or_stop"}, {"_hbusout__stop_after_byte_"}, {"__hbusx__wait_for_idle_"},
    {"_hbusx__send_nack"}, {"_hbusx__send_ack"}, {"_hbusx__send_start"}, {"_hbusx__send_restart"},
    {"_hbusx__send_stop"}, {"_hbusx__WriteByte"},
    // Software I2C on the declared bus pins
    {"busin__no_stop_ack"}, {"busin__with_stop"}, {"busin__no_stop"}, {"_busin__stop_after_byte"},
    {"busout__with_no_start"}, {"busout__with_stop"}, {"busout__with_start_and_stop"},
    {"busout__stop_after_byte"}, {"busx__send_start"}, {"busout__send_nack"},
    // Software I2C on given pins
    {"i2cin__with_stop"}, {"i2cin__no_stop"}, {"i2cout__with_no_start"}, {"i2cout__with_stop"},
    {"i2cout__no_stop"}, {"_i2cx__send_stop"},
    // Pin timing commands
    {"__button_"}, {"__pwm_"}, {"__pot_"}, {"__pulsein_"}, {"__pulseout_"}, {"__rcin_"},
    {"__state_count_"},
    // EEPROM, code-memory strings and flash writes
    {"__eread16_"}, {"__ewrite16_"}, {"__eeprom_string__to_RAM_string"}, {"__code_string__out"},
    {"__code_string__to_RAM_string"}, {"__cwrite_"}, {"__cerase_"},
    // ADC, sound, random numbers and shifting
    {"__read_adc_"}, {"_sound__"}, {"__rand_16_"}, {"__shiftin__8", "__shiftin"},
    {"__shiftout__8", "__shiftout"}, {"__toggle_clock__pin"},
    // Sleep and delays
    {"__snooze__"}, {"__sleep__"}, {"__delay__ms_"}, {"__delay__us_"}, {"__delay__cycles_"},
    // RAM by address and pin masks
    {"__read_RAM__by_address__"}, {"__port_pin__mask_creator1"}, {"__port_pin__mask_creator2"},
    {"__conv_pin_to_reg_bitmask_"}, {"__convert__pin_to_mask"},
    // Integer helpers
    {"_dig__16_"}, {"_dig__32_"}, {"__signed__divide32_"},
    {"__unsigned_signed__divide32_"}, {"__signed_unsigned__divide32_"}, {"__unsigned__divide32_"},
    {"_revbits__32"}, {"_revbits__16"}, {"__abs__32"}, {"__abs__8"}, {"__abs__16"}, {"__dcd16__"},
    {"__dcd32__"}, {"__ncd16__"}, {"ma__x"}, {"mi__n"}, {"max__min"}, {"__isqr8__"}, {"__isqr16__"},
    {"__isqr32__"},
    // Pins from values
    {"__high_from_value__"}, {"pin_output_high"}, {"__low_from_value__"}, {"pin_output_low"},
    {"__input_from_value__"}, {"__pin_input"}, {"__output_from_value__"}, {"__bit_as_output__"},
    {"__pin_output"},
    // String loads, lengths and comparisons
    {"__load_RAM_to_RAM"}, {"__load_RAM_from_code_memory"}, {"__load_SBlock_to_SBlock"},
    {"__load_String_to_String"}, {"__load_String_from_code_memory"}, {"__length__code_memory"},
    {"__length_RAM_String_"}, {"__string_string_comparison_eq"}, {"__string_string_comparison_ne"},
    {"__code_code_comparison_eq"}, {"__code_code_comparison_ne"}, {"__code_string_comparison_eq"},
    {"__code_string_comparison_ne"}, {"__string_string_comparison"}, {"__code_string_comparison"},
    {"__code_code_comparison"},
    // Fixed-point 8.8
    {"fix8__mult"}, {"fix8__div"},
    // Float maths functions; the arc sine entry falls into the text it shares with the arc
    // cosine, one block
    {{"__powf"}, 78}, {{"__log10f"}, 52}, {{"__logf"}, 48}, {{"__acosf"}, 44},
    {{"__asinf", "__asinacosf"}, 44}, {{"__atan2f"}, 58}, {{"__atanf"}, 44}, {{"__tanf"}, 60},
    {{"__cosf"}, 48}, {{"__sinf"}, 48}, {{"__sincosf"}, 48}, {{"__sqrtf"}, 18}, {{"__expf"}, 44},
    {{"_float__rounding_"}, 40}, {{"__floorf"}, 32}, {{"__ceilf"}, 32}, {{"__nearestf"}, 18},
    // Float comparisons
    {{"___bnesf2"}, 26}, {{"___beqsf2"}, 26}, {{"___bgesf2"}, 26}, {{"___blesf2"}, 26},
    {{"___bgtsf2"}, 26}, {{"___bltsf2"}, 26}, {{"___nesf2"}, 22}, {{"___eqsf2"}, 22},
    {{"___gesf2"}, 22}, {{"___lesf2"}, 22}, {{"___gtsf2"}, 22}, {{"___ltsf2"}, 22},
    {"__fcompare"},
    // Float arithmetic and conversions; the modulus entry and the remainder text are one block
    {{"___modsf3", "__fmodrem"}, 48}, {{"___modff"}, 28}, {{"___floatuisf"}, 36},
    {{"___subsf3"}, 28}, {{"___addsf3"}, 28}, {{"___divsf3"}, 28}, {{"___mulsf3"}, 28},
    {{"___fixunssfsi"}, 12}, {{"___fixsfsi"}, 12}, {{"__s08_Float32_"}, 20},
    {{"__s16_Float32_"}, 20}, {{"__u08_Float32_"}, 20}, {{"__u16_Float32_"}, 20},
    {{"___floatsisf"}, 20}, {{"___truncdfsf2"}, 46}, {{"___extendsfdf2"}, 16}, {{"__frexpf"}, 8},
    {"__fchop"}, {{"__ldexpf"}, 8}, {"__funpack2"}, {"__funpack"}, {"__fpack"},
    {"__fPropagateNaN"},
    // Double maths functions
    {{"__sinl"}, 100}, {{"__cosl"}, 100}, {{"__sincosfl"}, 100}, {{"__acosl"}, 100},
    {{"__asinl"}, 100}, {{"__asinacosfl"}, 100}, {{"__tanl"}, 102}, {{"__atan2l"}, 118},
    {{"__atanl"}, 100}, {{"__powl"}, 156}, {{"__expl"}, 92}, {{"__log10l"}, 104}, {{"__logl"}, 100},
    {{"__sqrtl"}, 42}, {{"_double__rounding_"}, 86}, {{"__nearestl"}, 38}, {{"__ceill"}, 70},
    {{"__floorl"}, 70}, {{"__fmodl"}, 72}, {{"__moddf"}, 66},
    // Double arithmetic, conversions and comparisons; the comparison entries that share one
    // text are one block
    {{"___moddf3"}, 130}, {"__dmodrem"}, {{"___divdf3"}, 66}, {{"___muldf3"}, 66},
    {{"___subdf3"}, 66}, {{"___adddf3"}, 66}, {{"___fixunsdfsi"}, 38}, {{"___fixdfsi"}, 38},
    {{"__s08_Double_"}, 26}, {{"__s16_Double_"}, 26}, {{"___floatsidf"}, 26},
    {{"___floatdidf"}, 26}, {{"__u08_Double_"}, 20}, {{"__u16_Double_"}, 20},
    {{"__u32_Double_"}, 20}, {{"___floatundidf"}, 20}, {{"___nedf2"}, 38},
    {{"___gtdf2", "___gedf2"}, 38}, {{"___eqdf2", "___ltdf2", "___ledf2"}, 38},
    {"__dcompare"}, {"__dchop"}, {{"__frexpl"}, 42}, {{"__ldexpl"}, 42},
    {"__dunpack2"}, {"__dunpack"}, {"__dpack"}, {"__dtype"},
    {"__dPropagateNaN"},
    // Remote-control input
    {"__sonyin_"},
};
// clang-format on

// The labels lower-cased, each with the first block holding it, in an open-addressed table at
// most a quarter full: laid out by the compiler, so that a run builds no index of its own.
// Letter case is folded as ASCII.
constexpr char lower_letter(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::uint64_t label_hash(std::string_view lowered) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : lowered) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash ^ (hash >> 29);
}

constexpr std::size_t label_count = [] {
    std::size_t count = 0;
    for (const Library_routine_block& block : routine_blocks)
        for (const std::string_view& label : block.labels) count += label.empty() ? 0 : 1;
    return count;
}();

constexpr std::size_t longest_label = [] {
    std::size_t longest = 0;
    for (const Library_routine_block& block : routine_blocks)
        for (const std::string_view& label : block.labels)
            longest = std::max(longest, label.size());
    return longest;
}();

constexpr std::size_t label_letters = [] {
    std::size_t letters = 0;
    for (const Library_routine_block& block : routine_blocks)
        for (const std::string_view& label : block.labels) letters += label.size();
    return letters;
}();

// At most half full.
constexpr std::size_t label_slot_count = [] {
    std::size_t count = 1;
    while (count < 2 * label_count) count *= 2;
    return count;
}();

struct Label_entry {
    std::uint16_t first = 0; // in the letters
    std::uint16_t size = 0;
    std::int16_t block = -1;
};

// The labels' letters one after the other, an entry for each label and a slot for each entry
// (-1 for a free one): a few kilobytes.
struct Label_index {
    std::array<char, label_letters> letters{};
    std::array<Label_entry, label_count> entries{};
    std::array<std::int16_t, label_slot_count> slots{};

    constexpr std::string_view label(const Label_entry& entry) const {
        return {letters.data() + entry.first, entry.size};
    }
};

constexpr Label_index label_index = [] {
    Label_index index;
    index.slots.fill(-1);
    std::size_t letters = 0;
    std::size_t entries = 0;
    for (std::size_t block = 0; block < std::size(routine_blocks); ++block)
        for (const std::string_view& label : routine_blocks[block].labels) {
            if (label.empty()) continue;
            Label_entry entry;
            entry.first = static_cast<std::uint16_t>(letters);
            entry.size = static_cast<std::uint16_t>(label.size());
            entry.block = static_cast<std::int16_t>(block);
            for (char c : label) index.letters[letters++] = lower_letter(c);
            const std::string_view lowered = index.label(entry);
            std::size_t at = label_hash(lowered) & (label_slot_count - 1);
            // The first block holding a label wins; only __print has a second.
            while (index.slots[at] >= 0 &&
                   index.label(index.entries[static_cast<std::size_t>(index.slots[at])]) != lowered)
                at = (at + 1) & (label_slot_count - 1);
            if (index.slots[at] >= 0) continue;
            index.entries[entries] = entry;
            index.slots[at] = static_cast<std::int16_t>(entries++);
        }
    return index;
}();

// The float support routines that several float routines share; what requested them in an
// earlier pass keeps them.
constexpr std::string_view support_routine_labels[] = {
    "__fPropagateNaN", "__funpack", "__funpack2", "__fpack",
    "__fchop",         "__ldexpf",  "__fcompare", "__frexpf",
};

// An unknown label is a slip in the caller's spelling, which must not pass unseen.
std::size_t known_routine_index(std::string_view label) {
    const int index = library_routine_index(label);
    if (index < 0) throw std::logic_error("Unknown library routine: " + std::string(label));
    return static_cast<std::size_t>(index);
}

} // namespace

constinit const std::span<const Library_routine_block> Library_routine_table{routine_blocks};

// Letter case is ignored because the library text is lower-cased on output and callers spell
// some labels either way (_Glcd__WriteByte_ and _glcd__writebyte_ are one routine).
int library_routine_index(std::string_view label) {
    if (label.empty() || label.size() > longest_label) return -1;
    std::array<char, longest_label> text;
    for (std::size_t i = 0; i < label.size(); ++i) text[i] = lower_letter(label[i]);
    const std::string_view lowered(text.data(), label.size());
    for (std::size_t at = label_hash(lowered) & (label_slot_count - 1);;
         at = (at + 1) & (label_slot_count - 1)) {
        const std::int16_t slot = label_index.slots[at];
        if (slot < 0) return -1;
        const Label_entry& entry = label_index.entries[static_cast<std::size_t>(slot)];
        if (label_index.label(entry) == lowered) return entry.block;
    }
}

void request_library_routine(std::string_view label) {
    routine_required_flag.at(known_routine_index(label)) = 1;
}

void request_library_block(int block) {
    routine_required_flag.at(static_cast<std::size_t>(block)) = 1;
}

bool is_library_routine_required(std::string_view label) {
    return routine_required_flag.at(known_routine_index(label)) == 1;
}

bool is_library_routine_suppressed(std::string_view label) {
    return routine_suppress_flag.at(known_routine_index(label)) != 0;
}

void clear_routine_required_flags() {
    std::fill(routine_required_flag.begin(), routine_required_flag.end(), 0);
}

void clear_pass_routine_flags() {
    std::vector<std::uint8_t> kept(routine_required_flag.size(), 0);
    for (std::string_view label : support_routine_labels) {
        const std::size_t block = known_routine_index(label);
        if (block < kept.size()) kept[block] = routine_required_flag[block];
    }
    routine_required_flag.swap(kept);
    std::fill(routine_suppress_flag.begin(), routine_suppress_flag.end(), 0);
    hbus_in_use = 0;
    string_output_in_use = 0;
    onewire_presence_check = 0;
    reserved_output_branch.fill(0);
    reserved_input_branch.fill(0);
    reserved_input_timeout_branch.fill(0);
}

void clear_support_routine_flags() {
    // Before the flags are first sized there is nothing to clear.
    for (std::string_view label : support_routine_labels) {
        const std::size_t block = known_routine_index(label);
        if (block < routine_required_flag.size()) routine_required_flag[block] = 0;
    }
}

std::uint16_t library_routine_stack_need(std::string_view label) {
    return Library_routine_table[known_routine_index(label)].stack_need;
}

int deepest_required_routine() {
    int deepest = -1;
    for (std::size_t block = 0; block < routine_required_flag.size(); ++block) {
        if (routine_required_flag[block] != 1 || routine_suppress_flag[block] != 0) continue;
        const std::uint16_t need = Library_routine_table[block].stack_need;
        if (need != 0 && (deepest < 0 || need > Library_routine_table[deepest].stack_need))
            deepest = static_cast<int>(block);
    }
    return deepest;
}

std::size_t library_routine_count() {
    return Library_routine_table.size();
}

void reset_library_routine_state() {
    routine_required_flag.assign(Library_routine_table.size(), 0);
    routine_suppress_flag.assign(Library_routine_table.size(), 0);
    hbus_in_use = 0;
    string_output_in_use = 0;
    onewire_presence_check = 0;
    reserved_output_branch.fill(0);
    reserved_input_branch.fill(0);
    reserved_input_timeout_branch.fill(0);
}
