/*
 * Links one object into an absolute image by a linker script: the script's text becomes tokens,
 * the tokens a Linker_script, and Linker::run() then places the sections, settles symbol
 * addresses, fills the reset and vector words, applies the relocations and builds the image and
 * the map. Its steps share work_, where an object's section keeps its index and sections the
 * linker makes are appended, so symbols' section numbers stay valid. Errors are collected, and the
 * steps after placement run only while there are none; the map is written either way. The last
 * function reads the command line.
 */
#include "tools/common/Linker.h"

#include "platform/Char_class.h"
#include "platform/Letter_case.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "tools/common/Expression.h"
#include "tools/common/Instruction_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace coff {

namespace {

// The same name in any ASCII letter case, compared in place.
bool same_name(std::string_view a, std::string_view b) {
    return equal_ascii_nocase(a, b);
}

// "0x" and the value's upper-case hex digits, at least that many of them (printf's "0x%0*X"),
// written by hand: the map has a line of it for every symbol.
std::string hex(std::uint32_t value, int digits) {
    // Room for the eight digits of the largest value, or more when asked for. The digits are
    // filled in from the right and the surplus zeros cut out after "0x": hex(0x200, 6) starts as
    // ten characters, its digits begin at 7, first becomes 4, and two zeros go, leaving
    // "0x000200".
    std::string out(2 + static_cast<std::size_t>(std::max(digits, 8)), '0');
    out[1] = 'x';
    std::size_t at = out.size();
    for (; value != 0; value >>= 4) out[--at] = "0123456789ABCDEF"[value & 15];
    const std::size_t first =
        std::min(at, out.size() - static_cast<std::size_t>(std::max(digits, 1)));
    return out.erase(2, first - 2);
}

// ---------------------------------------------------------------------------------------
// The script reader

// A word of the script, where it stands in the script's text.
struct Token {
    // A view into the text given to tokens_of(), which must outlive the tokens; a quoted word
    // stands here without its quotes.
    std::string_view text;
    int line = 0;
};

// Each of these is a token by itself, even without space around it, so "a-b" reads as three tokens
// and an unquoted name cannot hold a '-' or '+'.
bool is_punctuation(char c) {
    return c == '{' || c == '}' || c == '(' || c == ')' || c == ';' || c == ':' || c == '=' ||
           c == ',' || c == '>' || c == '+' || c == '-';
}

// The characters that end a word of the script: punctuation, space, a quote, and '/' when
// it opens a comment.
constexpr std::array<bool, 256> may_end_word = [] {
    // Must cover what tokens_of() handles before its word branch. A punctuation character left out
    // here would be swallowed into a word; one added here alone would end a word at its own first
    // character, and the loop would push empty tokens without moving on.
    std::array<bool, 256> table{};
    for (const char c : std::string_view("{}();:=,>+-\"/"))
        table[static_cast<unsigned char>(c)] = true;
    for (int c = '\t'; c <= '\r'; ++c) table[static_cast<std::size_t>(c)] = true;
    table[' '] = true;
    return table;
}();

// A comment's "/*" at i.
bool opens_comment(std::string_view text, std::size_t i) {
    return text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*';
}

// Splits the script into tokens, each with its line for later messages. On an unclosed comment or
// string it returns no tokens and sets error to the line where that began, so the caller tells
// failure by error, as an empty script gives no tokens either.
std::vector<Token> tokens_of(std::string_view text, std::string& error) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (is_c_space(c)) {
            ++i;
        } else if (opens_comment(text, i)) {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                error = std::to_string(line) + ": comment without its end";
                return {};
            }
            // Line ends inside the comment are counted here, since the jump past it hides them
            // from the '\n' branch.
            line += static_cast<int>(std::count(text.begin() + static_cast<long>(i),
                                                text.begin() + static_cast<long>(end), '\n'));
            i = end + 2;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) {
                error = std::to_string(line) + ": string without its end";
                return {};
            }
            out.push_back({text.substr(i + 1, end - i - 1), line});
            i = end + 1;
        } else if (is_punctuation(c)) {
            out.push_back({text.substr(i, 1), line});
            ++i;
        } else {
            const std::size_t start = i;
            // Up to a character that may end the word, found by table; a '/' ends it only
            // when it opens a comment.
            for (;;) {
                while (i < text.size() && !may_end_word[static_cast<unsigned char>(text[i])]) ++i;
                if (i < text.size() && text[i] == '/' && !opens_comment(text, i)) {
                    ++i;
                    continue;
                }
                break;
            }
            out.push_back({text.substr(start, i - start), line});
        }
    }
    return out;
}

// Recursive descent over the tokens, one method per construct, filling the script as it goes. A
// method returns false once something is wrong and its callers pass that up at once, so a failed
// read leaves the script partly filled.
class Script_reader {
  public:
    Script_reader(std::vector<Token> tokens, Linker_script& script)
        : tokens_(std::move(tokens)), script_(script) {}

    // top_item() consumes at least its head word, so the loop moves on with each round. Success is
    // judged by error_ alone.
    bool read(std::string& error) {
        while (!at_end()) {
            if (!top_item()) break;
        }
        error = error_;
        return error_.empty();
    }

  private:
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    Linker_script& script_;
    std::string error_;

    bool at_end() const { return at_ >= tokens_.size(); }
    // Past the last token it gives an empty view, which equals none of the keywords or punctuation
    // compared with it, so callers need no end check before they look ahead.
    std::string_view peek(std::size_t ahead = 0) const {
        return at_ + ahead < tokens_.size() ? tokens_[at_ + ahead].text : std::string_view();
    }
    // The line of the token about to be read, or of the last one when the script ended too early;
    // 0 for a script without tokens.
    int line() const {
        if (tokens_.empty()) return 0;
        return tokens_[std::min(at_, tokens_.size() - 1)].line;
    }
    // Keeps the first message, the one nearest the cause, and returns false so that a caller can
    // write "return fail(...)".
    bool fail(const std::string& text) {
        if (error_.empty()) error_ = std::to_string(line()) + ": " + text;
        return false;
    }
    // Consumes the token only when it matches; on a mismatch the position stays, and the message
    // takes its line from the offending token.
    bool expect(std::string_view text) {
        if (peek() != text)
            return fail("expected '" + std::string(text) + "' before '" + std::string(peek()) +
                        "'");
        ++at_;
        return true;
    }
    std::string_view word() { return at_end() ? std::string_view() : tokens_[at_++].text; }

    // Knows only the assignments read so far, so a script must define a symbol above the
    // expression that uses it. Letter case is ignored, and the first match counts.
    bool symbol_value(std::string_view name, std::uint32_t& value) {
        for (const Script_symbol& s : script_.symbols)
            if (same_name(s.name, name)) {
                value = s.value;
                return true;
            }
        return false;
    }

    // One operand: a parenthesised expression, a number or a symbol.
    bool term(std::uint32_t& value) {
        if (peek() == "(") {
            ++at_;
            return expression(value) && expect(")");
        }
        const std::string_view text = word();
        if (text.empty()) return fail("expression expected");
        if (is_digit(text[0])) {
            // The prefix counts only with a digit place after it: a bare "0x" is read as decimal,
            // stops at the 'x' and is refused. A leading zero does not mean octal, so "010" is
            // ten.
            const bool is_hex = text.size() > 2 && (text[1] == 'x' || text[1] == 'X');
            const char* first = text.data() + (is_hex ? 2 : 0);
            const char* last = text.data() + text.size();
            const auto [end, ec] = std::from_chars(first, last, value, is_hex ? 16 : 10);
            // The whole word must have been used up, which refuses "12K" as well as a value above
            // 32 bits.
            if (ec != std::errc() || end != last)
                return fail("bad number '" + std::string(text) + "'");
            return true;
        }
        if (symbol_value(text, value)) return true;
        return fail("unknown symbol '" + std::string(text) + "'");
    }

    // Sums and differences from left to right in 32-bit unsigned arithmetic, which wraps: "0x800 -
    // 0x200 + 4" gives 0x600, then 0x604. There is no other operator; the first token that is not
    // '+' or '-' is left for the caller.
    bool expression(std::uint32_t& value) {
        if (!term(value)) return false;
        while (peek() == "+" || peek() == "-") {
            const bool plus = word() == "+";
            std::uint32_t next = 0;
            if (!term(next)) return false;
            value = plus ? value + next : value - next;
        }
        return true;
    }

    // Steps over a command's argument list without keeping it, counting nested parentheses so that
    // an inner ')' does not end it early.
    bool skip_parenthesised() {
        if (!expect("(")) return false;
        int depth = 1;
        while (!at_end() && depth > 0) {
            const std::string_view t = word();
            if (t == "(") ++depth;
            if (t == ")") --depth;
        }
        return depth == 0 || fail("unbalanced parentheses");
    }

    // Reads "= expression ;" after a name already consumed. The value is worked out before it is
    // stored, so "x = x + 2;" sees the old x; a second assignment to the same spelling replaces
    // the value in place, and expressions further down see the new one.
    bool assignment(std::string_view name) {
        if (!expect("=")) return false;
        std::uint32_t value = 0;
        if (!expression(value) || !expect(";")) return false;
        for (Script_symbol& s : script_.symbols)
            if (s.name == name) return (s.value = value), true;
        script_.symbols.push_back({std::string(name), value});
        return true;
    }

    bool top_item() {
        const std::string_view head = word();
        if (head == "MEMORY") return memory();
        if (head == "SECTIONS") return sections();
        // Exactly one word in the parentheses is kept as the architecture; any other shape of
        // OUTPUT_ARCH falls through to the branch below and is skipped.
        if (head == "OUTPUT_ARCH" && peek() == "(" && peek(2) == ")") {
            script_.arch = peek(1);
            at_ += 3;
            return true;
        }
        if (head == "OUTPUT_FORMAT" || head == "ENTRY" || head == "OUTPUT_ARCH")
            return skip_parenthesised();
        // Tested after the commands, so a word in front of '=' is a symbol here unless it is one
        // of the command names above.
        if (peek() == "=") return assignment(head);
        return fail("unknown script command '" + std::string(head) + "'");
    }

    // Reads lines of the form "name (attributes) : ORIGIN = expression, LENGTH = expression", the
    // attributes being optional. Origin and length may use symbols assigned above the block.
    bool memory() {
        if (!expect("{")) return false;
        while (!at_end() && peek() != "}") {
            Memory_region region;
            region.name = word();
            if (peek() == "(") {
                ++at_;
                while (!at_end() && peek() != ")") region.attributes += word();
                if (!expect(")")) return false;
            }
            if (!expect(":")) return false;
            const std::string_view origin = word();
            if (origin != "ORIGIN" && origin != "org" && origin != "o")
                return fail("ORIGIN expected");
            if (!expect("=") || !expression(region.origin) || !expect(",")) return false;
            const std::string_view length = word();
            if (length != "LENGTH" && length != "len" && length != "l")
                return fail("LENGTH expected");
            if (!expect("=") || !expression(region.length)) return false;
            script_.regions.push_back(region);
        }
        // Also catches a script that ends inside the block: the loop stops there, and this reports
        // the missing brace.
        return expect("}");
    }

    // The file pattern is stepped over and not kept: the link has a single object, so only the
    // section patterns select anything. They stay in script order, though a section is taken if
    // any of them matches.
    bool input_list(Script_item& item) {
        // [file pattern] ( section patterns )
        if (peek() != "(") ++at_;
        if (!expect("(")) return false;
        while (!at_end() && peek() != ")") item.patterns.emplace_back(word());
        return expect(")");
    }

    // Reads one entry between an output section's braces: an input list, with or without KEEP, or
    // a GOTO or VECTOR that the linker fills in itself. The item goes to the section only once it
    // was read whole.
    bool content(Output_section& section) {
        Script_item item;
        const std::string_view head = peek();
        // KEEP adds nothing to a plain list, because the linker drops no section: what no list
        // takes is placed later as an orphan.
        if (head == "KEEP") {
            ++at_;
            if (!expect("(") || !input_list(item) || !expect(")")) return false;
        } else if (head == "GOTO" || head == "VECTOR") {
            ++at_;
            item.kind = head == "GOTO" ? Script_item_kind::reset_goto : Script_item_kind::vector;
            if (!expect("(")) return false;
            // Several names in a VECTOR are alternatives for one entry, and the first that has an
            // address is used. GOTO is held to one below, as the code that writes the jump reads
            // names[0].
            item.names.emplace_back(word());
            while (peek() == ",") {
                ++at_;
                item.names.emplace_back(word());
            }
            if (!expect(")")) return false;
            if (item.kind == Script_item_kind::reset_goto && item.names.size() != 1)
                return fail("GOTO takes one symbol");
        } else if (peek(1) == "(") {
            if (!input_list(item)) return false;
        } else {
            return fail("unknown output section content '" + std::string(head) + "'");
        }
        if (peek() == ";") ++at_;
        section.items.push_back(std::move(item));
        return true;
    }

    // Holds assignments and output sections in any mix. An output section is "name address : { ...
    // } > region", where both the address and the region may be left out as far as the syntax
    // goes; the linker reports one that has neither.
    bool sections() {
        if (!expect("{")) return false;
        while (!at_end() && peek() != "}") {
            const std::string_view name = word();
            if (peek() == "=") {
                if (!assignment(name)) return false;
                continue;
            }
            Output_section section;
            section.name = name;
            // Anything between the name and the ':' is the address expression. has_address records
            // that it was written, since 0 is a valid address too.
            if (peek() != ":") {
                if (!expression(section.address)) return false;
                section.has_address = true;
            }
            if (!expect(":") || !expect("{")) return false;
            while (!at_end() && peek() != "}")
                if (!content(section)) return false;
            if (!expect("}")) return false;
            if (peek() == ">") {
                ++at_;
                section.region = word();
                bool known = false;
                // Only regions read before this point are known, so MEMORY has to come before the
                // SECTIONS that use it. The name is compared with its letter case.
                for (const Memory_region& r : script_.regions) known |= r.name == section.region;
                if (!known) {
                    --at_; // the line of the name
                    return fail("unknown memory region '" + section.region + "'");
                }
            }
            script_.sections.push_back(std::move(section));
        }
        return expect("}");
    }
};

} // namespace

// Matches a whole name against a pattern with '?' and '*', ignoring ASCII case. Instead of
// recursing it remembers the last '*' and, on a mismatch, lets that star take one character more.
// For "*.b" and "a.b.b" the star first takes "a"; ".b" matches but the pattern ends too soon, so
// the star grows to "a.b" and the final ".b" matches.
bool pattern_matches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
    auto same = [](char a, char b) { return lower_ascii(a) == lower_ascii(b); };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star starts out matching nothing; resume is where the name is taken up again
            // when it has to grow.
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            // An earlier star need not be tried again: whatever it could give up, the latest one
            // can take in.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up; what is left of the pattern may only have been stars, which match
    // nothing.
    return p == pattern.size();
}

bool parse_linker_script(std::string_view text, Linker_script& script, std::string& error) {
    // Starts from an empty script, so that regions or symbols of an earlier read do not mix with
    // this one.
    script = Linker_script{};
    error.clear();
    std::vector<Token> tokens = tokens_of(text, error);
    if (!error.empty()) return false;
    Script_reader reader(std::move(tokens), script);
    return reader.read(error);
}

// Leaves error empty of parts the caller must add: a failure to open names the path, and a syntax
// error gets the file's name in front of its line, as in "name:12: LENGTH expected".
bool read_linker_script_file(const std::string& path, Linker_script& script, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open linker script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    // The tokens are views into this temporary string, which lives until the whole call is over;
    // the script keeps strings of its own.
    if (parse_linker_script(text.str(), script, problem)) return true;
    error = file_name_of(path) + ":" + problem;
    return false;
}

namespace {

// ---------------------------------------------------------------------------------------
// Placement and resolution

constexpr std::uint32_t reset_instruction = 0xFE0000;
constexpr std::uint32_t goto_opcode = 0x040000;

// Program and data memory are separate address spaces, so this decides which regions, which list
// of occupied ranges and which alignment rules a section gets.
bool in_data_memory(Section_type type) {
    return type == Section_type::data || type == Section_type::bss;
}

// One GOTO or VECTOR of the script and where its words go. It is noted when the section is made
// and filled in once symbols have addresses; item points into the script, which must outlive the
// link.
struct Special_item {
    std::size_t work = 0;     // the linker-made section that holds it
    std::uint32_t offset = 0; // in PC units
    const Script_item* item = nullptr;
};

// A section on its way through the link. The address means something only once placed is set;
// output and region are names for the map and stay empty where a section came in by neither.
struct Work_section {
    Section section;
    bool placed = false;
    bool data_memory = false;
    std::uint32_t address = 0;
    std::string output;
    std::string region;
    std::uint32_t line = 0; // where the source opened it, when known
};

// A half-open stretch of one memory, in that memory's own units, and the index in work_ of the
// section that fills it.
struct Range {
    std::uint32_t start = 0;
    std::uint32_t end = 0; // one past
    std::size_t work = 0;
};

// Addresses by name in any ASCII letter case, the first one given for a name kept: a flat
// table of open addressing (at most half full) whose names are views of the symbols' and
// the script's own, which outlive it. No allocation per name.
class Name_addresses {
  public:
    void reserve(std::size_t names) {
        // A power of two, as place() masks the hash instead of dividing, and at least twice the
        // names, so that filling in that many needs no grow(). For 20 names the size goes 16, 32,
        // 64. Earlier entries are discarded.
        std::size_t size = 16;
        while (size < 2 * names) size *= 2;
        slots_.assign(size, Slot{});
        count_ = 0;
    }
    void try_emplace(std::string_view name, std::uint32_t address) {
        // Grows before the table would pass half full. This also covers a table that was not
        // reserved, which has no slots yet and which place() could not search.
        if (2 * (count_ + 1) > slots_.size()) grow();
        const std::size_t hash = AsciiNoCaseHash{}(name);
        Slot& slot = slots_[place(name, hash)];
        // The name has an address already and keeps it, so the order in which the caller adds
        // names decides which definition wins.
        if (slot.used) return;
        slot = {name, address, hash, true};
        ++count_;
    }
    std::optional<std::uint32_t> find(std::string_view name) const {
        if (slots_.empty()) return std::nullopt;
        const Slot& slot = slots_[place(name, AsciiNoCaseHash{}(name))];
        if (!slot.used) return std::nullopt;
        return slot.address;
    }

  private:
    struct Slot {
        std::string_view name;
        std::uint32_t address = 0;
        std::size_t hash = 0;
        bool used = false;
    };
    std::vector<Slot> slots_;
    std::size_t count_ = 0;

    // The name's slot, or the free one where it would go.
    std::size_t place(std::string_view name, std::size_t hash) const {
        // Probing goes on to the next slot until the name or a free one turns up. It ends because
        // at least half the slots are free, and a free slot proves the name absent because entries
        // are not removed. Comparing the stored hash first saves most of the name comparisons.
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.used || (slot.hash == hash && equal_ascii_nocase(slot.name, name))) return i;
        }
    }
    void grow() {
        // Doubling keeps the size a power of two. The entries have distinct names, so each goes
        // into the first free slot from its stored hash without a name being compared.
        std::vector<Slot> old(std::max<std::size_t>(16, 2 * slots_.size()));
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t i = slot.hash & mask;
            while (slots_[i].used) i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }
};

// One link, good for one run(), which moves out the result and, for an object given up, the
// object's contents. The script and options are held by reference and must live as long as the
// linker does.
class Linker {
  public:
    Linker(const Object& object, const Linker_script& script, const Linker_options& options)
        : object_(object), script_(script), options_(options) {}
    // On an object the caller gives up: its sections, symbols and debug records are moved in
    // where they would be copied.
    Linker(Object&& object, const Linker_script& script, const Linker_options& options)
        : object_(object), script_(script), options_(options), given_(&object) {}

    // The order carries the link. Sections the linker makes must exist before placement, and
    // absolute ones take their places before anything movable. Symbols need final section
    // addresses, the vectors and relocations need the symbols, and the image takes the data away,
    // so it comes after the last patch to it. Placement runs to its end despite errors, to report
    // as many as it can.
    Link_result run() {
        for (std::size_t i = 0; i < object_.sections.size(); ++i) {
            Work_section w;
            if (given_ != nullptr)
                w.section = std::move(given_->sections[i]); // the emptied entries keep the count
            else
                w.section = object_.sections[i];
            w.data_memory = in_data_memory(w.section.type);
            work_.push_back(std::move(w));
        }
        // A section symbol carries the line where the source opened the section, the best one for
        // messages; the call below looks only at sections still without a line.
        for (const Symbol& s : object_.symbols)
            if (s.kind == Symbol_kind::section && s.section >= 0 &&
                static_cast<std::size_t>(s.section) < work_.size())
                work_[static_cast<std::size_t>(s.section)].line = s.line;
        lines_from_labels_and_relocations();
        // The object's symbols are not read after this.
        if (given_ != nullptr)
            symbols_ = std::move(given_->symbols);
        else
            symbols_ = object_.symbols;
        add_default_handler_when_needed();
        make_special_sections();
        place_absolute_sections();
        for (const Output_section& out : script_.sections) place_output_section(out);
        place_orphans();
        report_overflows();
        check_overlaps();
        if (result_.ok()) settle_symbols();
        if (result_.ok()) fill_special_sections();
        if (result_.ok()) apply_relocations();
        if (result_.ok()) make_image();
        make_map();
        return std::move(result_);
    }

  private:
    const Object& object_;
    const Linker_script& script_;
    const Linker_options& options_;
    Object* given_ = nullptr; // object_ when the caller gave it up
    // The object's sections first, under their own indices, then those the linker made. Symbols,
    // ranges and special items refer to entries by index, which stays valid when the vector grows.
    std::vector<Work_section> work_;
    std::vector<Symbol> symbols_;
    std::vector<Special_item> specials_;
    // The index in work_ of the section made for an output section's GOTO and VECTOR entries.
    std::map<std::string, std::size_t> special_of_output_;
    // The next address to try in each region, starting at its origin; output sections and orphans
    // placed in the region share it.
    std::map<std::string, std::uint32_t> region_cursor_;
    std::map<std::string, std::uint64_t> overflow_; // past the region's end
    std::vector<Range> occupied_[2];                // program, data
    // Final addresses, parallel to symbols_; empty until settle_symbols() has run.
    std::vector<std::uint32_t> symbol_address_;
    // Holds views of the names in symbols_ and the script, so symbols_ must not change once this
    // is filled.
    Name_addresses address_of_name_;
    Link_result result_;
    std::unordered_set<std::string> error_texts_;

    void error(std::uint32_t line, const std::string& text) {
        const std::string line_text =
            line != 0 ? options_.source_name + ":" + std::to_string(line) + ": " : "coff-ld: ";
        std::string full = line_text + text;
        // Each text once; a set, so that many undefined references cost no more than a few.
        if (error_texts_.insert(full).second) result_.errors.push_back(std::move(full));
    }

    // The object keeps no line for a section's opening: its first label, else its first
    // relocation, names the source line in its messages.
    void lines_from_labels_and_relocations() {
        // The first label line of each section in one pass over the symbols.
        std::vector<std::uint32_t> first(object_.sections.size(), 0);
        // Takes the lowest line among a section's labels, since the symbols need not come in
        // source order.
        for (const Symbol& s : object_.symbols)
            if (s.kind == Symbol_kind::defined && s.section >= 0 &&
                static_cast<std::size_t>(s.section) < first.size() && s.line != 0) {
                std::uint32_t& f = first[static_cast<std::size_t>(s.section)];
                if (f == 0 || s.line < f) f = s.line;
            }
        for (std::size_t i = 0; i < object_.sections.size(); ++i) {
            Work_section& w = work_[i];
            if (w.line != 0) continue;
            std::uint32_t line = first[i];
            for (const Relocation& r : w.section.relocations) {
                // Reached with a line already when a label gave one; otherwise it stops after the
                // first relocation that has a line.
                if (line != 0) break;
                line = r.line;
            }
            w.line = line;
        }
    }

    // Adds a handler when some vector would be left without one: the object has no
    // __DefaultInterrupt, and at least one VECTOR item has none of its names defined. It must run
    // before the special sections and placement, so that the new section is placed and the symbol
    // gets an address like the others.
    void add_default_handler_when_needed() {
        // The names asked about, in any letter case and not copied: the default handler's and
        // the script's vectors' (hundreds). The object may define tens of thousands of
        // symbols: each is looked up among them only when its length and its first and last
        // letters are those of one of them.
        constexpr std::string_view default_handler = "__DefaultInterrupt";
        std::unordered_map<std::string_view, bool, AsciiNoCaseHash, AsciiNoCaseEqual> asked;
        asked.emplace(default_handler, false);
        for (const Output_section& out : script_.sections)
            for (const Script_item& item : out.items)
                if (item.kind == Script_item_kind::vector)
                    for (const std::string& name : item.names) asked.emplace(name, false);
        // Folds case so that the marks agree with the map's own comparison. A fold that told two
        // cases apart would skip a defined handler before the map was asked.
        const auto fold = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u >= 'a' && u <= 'z') ? u - 32u : u;
        };
        constexpr std::size_t long_name = 63; // the lengths from here on share one mark
        std::array<bool, long_name + 1> length_asked{};
        std::array<bool, 256> first_asked{};
        std::array<bool, 256> last_asked{};
        bool empty_asked = false;
        // The marks can only rule a symbol out. A symbol of the right length, first letter and
        // last letter may still be another name, and the map below decides.
        for (const auto& [name, defined] : asked) {
            if (name.empty()) {
                empty_asked = true;
                continue;
            }
            length_asked[std::min(name.size(), long_name)] = true;
            first_asked[fold(name.front())] = true;
            last_asked[fold(name.back())] = true;
        }
        for (const Symbol& s : symbols_) {
            if (s.kind != Symbol_kind::defined && s.kind != Symbol_kind::absolute) continue;
            const std::string_view name = s.name;
            // An empty name has no first or last letter, so it is settled by its own flag before
            // front() and back() are reached.
            if (name.empty() ? !empty_asked
                             : !length_asked[std::min(name.size(), long_name)] ||
                                   !first_asked[fold(name.front())] ||
                                   !last_asked[fold(name.back())])
                continue;
            if (const auto found = asked.find(name); found != asked.end()) found->second = true;
        }
        if (asked.find(default_handler)->second) return;
        bool needed = false;
        for (const Output_section& out : script_.sections)
            for (const Script_item& item : out.items) {
                if (needed || item.kind != Script_item_kind::vector) continue;
                bool found = false;
                for (const std::string& name : item.names)
                    if (!found) found = asked.find(name)->second;
                // The names are alternatives, so one that is defined is enough for the item; the
                // first item without any settles the question.
                needed = !found;
            }
        if (!needed) return;
        // A handler of its own that resets the device: jumping to __reset instead would run
        // the program again with the interrupt still masked.
        Work_section w;
        // One instruction: two PC units of size, four octets of data, the fourth being zero. Under
        // this name it is placed where the script takes .isr sections, else as an orphan.
        w.section.name = ".isr";
        w.section.type = Section_type::code;
        w.section.size = 2;
        w.section.alignment = 2;
        w.section.data = {static_cast<std::uint8_t>(reset_instruction),
                          static_cast<std::uint8_t>(reset_instruction >> 8),
                          static_cast<std::uint8_t>(reset_instruction >> 16), 0};
        work_.push_back(std::move(w));
        Symbol handler;
        // A name of its own, which fill_special_sections() asks for after __DefaultInterrupt.
        handler.name = "__linker_default_handler";
        handler.kind = Symbol_kind::defined;
        handler.global = true;
        // The section just appended; the index lies past the object's own sections.
        handler.section = static_cast<std::int32_t>(work_.size() - 1);
        symbols_.push_back(handler);
    }

    // Gathers the GOTO and VECTOR entries of an output section into one new code section, noting
    // each entry's offset. The contents stay zero until the symbols are settled, but the size is
    // final, which is what placement needs.
    void make_special_sections() {
        for (const Output_section& out : script_.sections) {
            std::uint32_t size = 0;
            for (const Script_item& item : out.items) {
                if (item.kind == Script_item_kind::inputs) continue;
                // Size 0 marks the first such entry, so an output section that has only input
                // lists gets no section made.
                if (size == 0) {
                    Work_section w;
                    w.section.name = out.name;
                    w.section.type = Section_type::code;
                    w.section.alignment = 2;
                    work_.push_back(std::move(w));
                    special_of_output_[out.name] = work_.size() - 1;
                }
                specials_.push_back({work_.size() - 1, size, &item});
                // A GOTO takes two instruction words and a vector one, at two PC units each. A
                // GOTO followed by a VECTOR gives offsets 0 and 4, a size of 6 and 12 octets of
                // data.
                size += item.kind == Script_item_kind::reset_goto ? 4 : 2;
            }
            if (size != 0) {
                Work_section& w = work_.back();
                w.section.size = size;
                w.section.data.assign(static_cast<std::size_t>(size) * 2, 0);
            }
        }
    }

    // Exact by name; null when there is none, which includes the empty name of an output section
    // written without a region.
    const Memory_region* region_named(const std::string& name) const {
        for (const Memory_region& r : script_.regions)
            if (r.name == name) return &r;
        return nullptr;
    }

    // Marks the section as placed, so that no later step takes it again, and enters its range in
    // the list of its own memory. The address must be set before.
    void occupy(std::size_t index) {
        Work_section& w = work_[index];
        w.placed = true;
        occupied_[w.data_memory ? 1 : 0].push_back({w.address, w.address + w.section.size, index});
    }

    // These go first because their addresses are not negotiable: put() then moves the other
    // sections around them. The region found here is for the map's totals, and an address outside
    // all regions leaves it empty.
    void place_absolute_sections() {
        for (std::size_t i = 0; i < object_.sections.size(); ++i) {
            Work_section& w = work_[i];
            if (!w.section.absolute) continue;
            w.address = w.section.address;
            for (const Memory_region& r : script_.regions)
                if (r.data_memory() == w.data_memory && w.address >= r.origin &&
                    w.address < r.origin + r.length)
                    w.region = r.name;
            occupy(i);
        }
    }

    // Rounds up to the section's alignment, where 0 counts as 1. Code is kept on even PC
    // addresses, and initialised data of more than one byte on even byte addresses, whatever the
    // section asks for. A code section with alignment 1 at 0x201 goes to 0x202.
    std::uint32_t aligned(std::uint32_t at, const Work_section& w) const {
        std::uint32_t alignment = std::max<std::uint32_t>(w.section.alignment, 1);
        if (!w.data_memory) alignment = std::max<std::uint32_t>(alignment, 2);
        if (w.section.type == Section_type::data && w.section.size > 1)
            alignment = std::max<std::uint32_t>(alignment, 2);
        return (at + alignment - 1) / alignment * alignment;
    }

    // Puts the section at the cursor (moving past what is fixed already when free) and
    // returns the address after it.
    std::uint32_t put(std::size_t index, std::uint32_t cursor, const Memory_region* region,
                      bool exact, const std::string& output) {
        Work_section& w = work_[index];
        // An exact address is taken as written, neither aligned nor moved; if it collides,
        // check_overlaps() reports it.
        std::uint32_t at = exact ? cursor : aligned(cursor, w);
        if (!exact) {
            bool moved = true;
            // Repeats until a whole pass moves nothing, because the ranges are not sorted and a
            // jump past one may land in another already looked at. An empty section counts as one
            // unit here, so that it does not come to rest inside a range.
            while (moved) {
                moved = false;
                for (const Range& r : occupied_[w.data_memory ? 1 : 0])
                    if (at < r.end && r.start < at + std::max<std::uint32_t>(w.section.size, 1)) {
                        at = aligned(r.end, w);
                        moved = true;
                    }
            }
        }
        w.address = at;
        w.output = output;
        if (region != nullptr) {
            w.region = region->name;
            // Added in 64 bits, so that an end beyond 32 bits is seen as past the limit and does
            // not wrap to a low address.
            const std::uint64_t end = std::uint64_t{at} + w.section.size;
            const std::uint64_t limit = std::uint64_t{region->origin} + region->length;
            if (at < region->origin || end > limit)
                error(w.line, "section `" + w.section.name + "' will not fit in region `" +
                                  region->name + "'");
            if (end > limit) {
                std::uint64_t& over = overflow_[region->name];
                // The furthest end counts, not the sum: two sections ending 4 and 10 units past
                // the region mean it is 10 too short.
                over = std::max(over, end - limit);
            }
        }
        // Placed even when it does not fit, so that the sections after it do not pile up on the
        // same address and raise overlap errors of their own.
        occupy(index);
        return at + w.section.size;
    }

    // Walks the items in script order with a cursor that starts at the written address or where
    // the region was left. Input sections go in the order of work_ for each list, and the first
    // list that matches a section gets it.
    void place_output_section(const Output_section& out) {
        const Memory_region* region = region_named(out.region);
        if (!out.has_address && region == nullptr) {
            error(0, "output section `" + out.name + "' has neither an address nor a region");
            return;
        }
        std::uint32_t cursor =
            out.has_address
                ? out.address
                : region_cursor_.try_emplace(region->name, region->origin).first->second;
        bool special_done = false;
        for (const Script_item& item : out.items) {
            if (item.kind != Script_item_kind::inputs) {
                // The GOTO and VECTOR entries were made into one section, so all of them land
                // where the first one stands.
                if (special_done) continue;
                special_done = true;
                cursor =
                    put(special_of_output_.at(out.name), cursor, region, out.has_address, out.name);
                continue;
            }
            for (std::size_t i = 0; i < work_.size(); ++i) {
                Work_section& w = work_[i];
                // The linker's own sections are left to the branch above; a pattern that happens
                // to match their name must not place them first.
                if (w.placed || special_of_output_.count(w.section.name) != 0) continue;
                bool matches = false;
                for (const std::string& p : item.patterns)
                    matches |= pattern_matches(p, w.section.name);
                if (matches) cursor = put(i, cursor, region, false, out.name);
            }
        }
        if (region != nullptr) {
            std::uint32_t& kept =
                region_cursor_.try_emplace(region->name, region->origin).first->second;
            // The region's cursor only moves forward. If it stands at 0x400 and an output section
            // with its own address 0x200 ends at 0x204, it stays at 0x400.
            kept = std::max(kept, cursor);
        }
    }

    // What no output section took still goes into the image: to the region named "data" or
    // "program", or, failing that, to the first region of the right memory. It runs last, so a
    // script's choice comes before this one.
    void place_orphans() {
        for (std::size_t i = 0; i < work_.size(); ++i) {
            if (work_[i].placed) continue;
            const bool data = work_[i].data_memory;
            const Memory_region* region = region_named(data ? "data" : "program");
            for (const Memory_region& r : script_.regions)
                if (region == nullptr && r.data_memory() == data) region = &r;
            if (region == nullptr) {
                error(work_[i].line,
                      "no memory region for section `" + work_[i].section.name + "'");
                continue;
            }
            std::uint32_t& cursor =
                region_cursor_.try_emplace(region->name, region->origin).first->second;
            // The cursor is a reference into the map, so the next orphan of the region follows
            // this one. The empty output name shows in the map that no output section holds it.
            cursor = put(i, cursor, region, false, {});
        }
    }

    // How far each region's contents run past its end, once per region, in the region's
    // units: the size a program needs follows from it.
    void report_overflows() {
        for (const Memory_region& r : script_.regions) {
            const auto found = overflow_.find(r.name);
            if (found == overflow_.end()) continue;
            error(0, "region `" + r.name + "' overflowed by " + std::to_string(found->second) +
                         (r.data_memory() ? " bytes" : " PC units"));
        }
    }

    // Finds the collisions that put() does not avoid, those with sections at fixed addresses. Each
    // memory is sorted and checked by itself, as the same number in program and data memory is a
    // different place.
    void check_overlaps() {
        for (std::vector<Range>& ranges : occupied_) {
            std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) {
                return a.start != b.start ? a.start < b.start : a.end < b.end;
            });
            for (std::size_t i = 1; i < ranges.size(); ++i) {
                const Range& a = ranges[i - 1];
                const Range& b = ranges[i];
                // Ends are one past the last unit, so sections that only touch do not overlap, and
                // an empty one overlaps nothing.
                if (b.start < a.end && a.start < a.end && b.start < b.end) {
                    const Work_section& wa = work_[a.work];
                    const Work_section& wb = work_[b.work];
                    error(wb.line != 0 ? wb.line : wa.line,
                          "section `" + wb.section.name + "' at " + hex(b.start, 6) +
                              " overlaps section `" + wa.section.name + "' at " + hex(a.start, 6));
                }
            }
        }
    }

    // Turns section-relative values into addresses, then builds the table by name. The first entry
    // for a name wins, so globals come before locals, and the object's own definitions before the
    // script's symbols.
    void settle_symbols() {
        symbol_address_.assign(symbols_.size(), 0);
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            const Symbol& s = symbols_[i];
            const bool in_section =
                s.kind == Symbol_kind::defined || s.kind == Symbol_kind::section;
            // An undefined symbol keeps 0 here; relocations look it up by name instead.
            if (in_section && s.section >= 0 && static_cast<std::size_t>(s.section) < work_.size())
                symbol_address_[i] = work_[static_cast<std::size_t>(s.section)].address + s.value;
            else if (s.kind == Symbol_kind::absolute)
                symbol_address_[i] = s.value;
        }
        address_of_name_.reserve(symbols_.size() + script_.symbols.size());
        // Globals first, so that a local of the same name never hides them.
        for (int pass = 0; pass < 2; ++pass)
            for (std::size_t i = 0; i < symbols_.size(); ++i) {
                const Symbol& s = symbols_[i];
                if ((s.kind != Symbol_kind::defined && s.kind != Symbol_kind::absolute) ||
                    s.global != (pass == 0) || is_abs_symbol(s))
                    continue;
                address_of_name_.try_emplace(s.name, symbol_address_[i]);
            }
        for (const Script_symbol& s : script_.symbols)
            address_of_name_.try_emplace(s.name, s.value);
    }

    std::optional<std::uint32_t> address_of(const std::string& name) const {
        return address_of_name_.find(name);
    }

    // Stores a 24-bit instruction word low octet first in its four octets, the fourth being zero.
    // A word that would run past the data is not written, and get_word() reads such a word as 0.
    static void put_word(std::vector<std::uint8_t>& data, std::size_t octet, std::uint32_t word) {
        if (octet + 4 > data.size()) return;
        data[octet] = static_cast<std::uint8_t>(word);
        data[octet + 1] = static_cast<std::uint8_t>(word >> 8);
        data[octet + 2] = static_cast<std::uint8_t>(word >> 16);
        data[octet + 3] = 0;
    }
    static std::uint32_t get_word(const std::vector<std::uint8_t>& data, std::size_t octet) {
        if (octet + 4 > data.size()) return 0;
        return data[octet] | data[octet + 1] << 8 | data[octet + 2] << 16;
    }

    void fill_special_sections() {
        // Most vectors have no handler of their own: the default one is looked up once.
        std::optional<std::uint32_t> default_handler = address_of("__DefaultInterrupt");
        // The linker's own handler exists only when it was needed, so a __DefaultInterrupt of the
        // program or the script is asked for first.
        if (!default_handler) default_handler = address_of("__linker_default_handler");
        for (const Special_item& s : specials_) {
            std::vector<std::uint8_t>& data = work_[s.work].section.data;
            // Two octets to a PC unit, as an instruction word takes four octets and two units:
            // offset 4 is octet 8.
            const std::size_t octet = static_cast<std::size_t>(s.offset) * 2;
            if (s.item->kind == Script_item_kind::reset_goto) {
                const std::optional<std::uint32_t> target = address_of(s.item->names[0]);
                if (!target) {
                    error(0, "undefined reference to `" + s.item->names[0] + "'");
                    continue;
                }
                // The target is split over the two words: bits 15-1 in the first and bits 22-16 in
                // the second. For 0x01A200 they are 0x04A200 and 0x000001.
                put_word(data, octet, goto_opcode | (*target & 0xFFFE));
                put_word(data, octet + 4, (*target >> 16) & 0x7F);
                continue;
            }
            std::optional<std::uint32_t> handler;
            // The first name with an address wins, in the order the script lists them.
            for (const std::string& name : s.item->names)
                if (!handler) handler = address_of(name);
            if (!handler) handler = default_handler;
            put_word(data, octet, handler.value_or(0) & 0xFFFFFF);
        }
    }

    // Applies the relocation's operator to the finished target address, addend included. False
    // means that the value must not be used.
    bool operator_value(const Relocation& r, std::int64_t target, std::int64_t& value,
                        std::uint32_t line) {
        switch (r.op) {
        case Relocation_operator::none:
            value = target;
            return true;
        case Relocation_operator::tbloffset:
        case Relocation_operator::tblpage:
        case Relocation_operator::psvoffset:
        case Relocation_operator::psvpage:
            value = apply_special_operator(r.op, target);
            return true;
        case Relocation_operator::handle:
            // Without a jump table a handle is the address itself, which must fit 16 bits.
            if (target < 0 || target > 0xFFFF) {
                error(line, "handle() target " + hex(static_cast<std::uint32_t>(target), 6) +
                                " does not fit in 16 bits");
                return false;
            }
            value = target;
            return true;
        case Relocation_operator::paddr:
            // paddr() gives the whole program address, so it is accepted only in the relocation
            // types that hold more than 16 bits.
            if (r.type != prog24 && r.type != prog32 && r.type != data32) {
                error(line, "paddr() is only allowed in .pword and .long");
                return false;
            }
            value = target;
            return true;
        }
        return false;
    }

    // Accepts both readings of the field, signed and unsigned: 8 bits take -128 to 255, so that -1
    // and 255 are both good and give the same octet.
    bool in_range(std::int64_t value, int bits, std::uint32_t line) {
        const std::int64_t low = -(std::int64_t{1} << (bits - 1));
        const std::int64_t high = (std::int64_t{1} << bits) - 1;
        if (value >= low && value <= high) return true;
        error(line, "relocated value " + std::to_string(value) + " does not fit in " +
                        std::to_string(bits) + " bits");
        return false;
    }

    // Works out target plus addend, passes it through the operator and patches the section's data
    // in place. An error leaves the field as it was and the link goes on to the next relocation,
    // so that one run reports them all.
    void apply_relocation(Work_section& w, const Relocation& r) {
        const std::uint32_t line = r.line;
        if (r.symbol >= symbols_.size()) {
            error(line, "relocation names no symbol");
            return;
        }
        const Symbol& s = symbols_[r.symbol];
        std::int64_t target = 0;
        // Only an undefined symbol is looked up by name. One with a definition goes by its index,
        // so a local keeps its own address even when a global has the same name.
        if (s.kind == Symbol_kind::undefined) {
            const std::optional<std::uint32_t> found = address_of(s.name);
            if (!found) {
                error(line, "undefined reference to `" + s.name + "'");
                return;
            }
            target = *found;
        } else {
            target = symbol_address_[r.symbol];
        }
        const bool table_operator =
            r.op == Relocation_operator::tbloffset || r.op == Relocation_operator::tblpage ||
            r.op == Relocation_operator::psvoffset || r.op == Relocation_operator::psvpage;
        if (table_operator && s.kind != Symbol_kind::undefined && s.section >= 0 &&
            static_cast<std::size_t>(s.section) < work_.size() &&
            work_[static_cast<std::size_t>(s.section)].data_memory) {
            // A data address has no program-memory page or offset.
            error(line, "table or PSV operator applied to the data memory symbol `" + s.name + "'");
            return;
        }
        target += r.addend;
        std::int64_t value = 0;
        if (!operator_value(r, target, value, line)) return;
        std::vector<std::uint8_t>& data = w.section.data;
        const bool code = w.section.type == Section_type::code;
        // Offsets in code count PC units, two octets each, and elsewhere octets: offset 6 is octet
        // 12 in code and 6 in data.
        const std::size_t octet = static_cast<std::size_t>(r.offset) * (code ? 2 : 1);
        // The types below data8 are the numbers of isa::Field_kind itself, used by the cast below.
        // Reordering that enumeration, or letting it grow up to data8, would change what a
        // relocation means.
        if (r.type < data8) {
            std::array<std::uint32_t, 2> words{get_word(data, octet), get_word(data, octet + 4)};
            // A field may reach into the second word of an instruction, so that word is handed
            // over too whenever the section has one.
            const std::size_t count = octet + 8 <= data.size() ? 2 : 1;
            const std::string problem =
                isa::insert_field(static_cast<isa::Field_kind>(r.type), value, w.address + r.offset,
                                  std::span<std::uint32_t>(words.data(), count));
            if (!problem.empty()) {
                error(line, problem);
                return;
            }
            put_word(data, octet, words[0]);
            if (count == 2) put_word(data, octet + 4, words[1]);
            return;
        }
        // Low octet first, stopping at the end of the data: 0x1234 in two octets is stored as 34,
        // 12.
        const auto put_bytes = [&](int count) {
            for (int i = 0; i < count && octet + static_cast<std::size_t>(i) < data.size(); ++i)
                data[octet + static_cast<std::size_t>(i)] =
                    static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
        };
        switch (r.type) {
        case data8:
            if (in_range(value, 8, line)) put_bytes(1);
            break;
        case data16:
            if (in_range(value, 16, line)) put_bytes(2);
            break;
        case data32:
            // No range check: the low 32 bits are stored.
            put_bytes(4);
            break;
        case prog16:
            if (in_range(value, 16, line))
                put_word(data, octet,
                         (get_word(data, octet) & 0xFF0000) |
                             (static_cast<std::uint32_t>(value) & 0xFFFF));
            break;
        case prog24:
            if (in_range(value, 24, line))
                put_word(data, octet, static_cast<std::uint32_t>(value) & 0xFFFFFF);
            break;
        case prog32:
            // The value is spread over two words, 16 bits in each, and both keep their third
            // octet. 0x12345678 puts 0x5678 in the first word and 0x1234 in the second.
            put_word(data, octet,
                     (get_word(data, octet) & 0xFF0000) |
                         (static_cast<std::uint32_t>(value) & 0xFFFF));
            put_word(data, octet + 4,
                     (get_word(data, octet + 4) & 0xFF0000) |
                         ((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF));
            break;
        default:
            error(line, "unknown relocation type " + std::to_string(r.type));
            break;
        }
    }

    void apply_relocations() {
        for (Work_section& w : work_)
            for (const Relocation& r : w.section.relocations) apply_relocation(w, r);
    }

    // Builds the linked object, with each section absolute at its final address. Sections keep
    // their order from work_, so the section numbers in the symbols hold for the image as well.
    void make_image() {
        Object& image = result_.image;
        image.device = object_.device;
        image.family = object_.family;
        image.source_file = object_.source_file;
        image.image = true;
        if (given_ != nullptr)
            image.debug_records = std::move(given_->debug_records);
        else
            image.debug_records = object_.debug_records;
        image.symbols.reserve(work_.size() + symbols_.size() + script_.symbols.size());
        image.sections.reserve(work_.size());
        for (Work_section& w : work_) {
            // The data moves into the image: make_map() reads only names, sizes and places.
            Section s;
            s.name = w.section.name;
            s.type = w.section.type;
            s.absolute = true;
            s.address = w.address;
            s.alignment = w.section.alignment;
            s.size = w.section.size;
            s.data = std::move(w.section.data);
            image.sections.push_back(std::move(s));
        }
        // Section symbols first, one per section; then the others, their values now final
        // addresses.
        for (std::size_t i = 0; i < image.sections.size(); ++i) {
            Symbol s;
            s.name = image.sections[i].name;
            s.kind = Symbol_kind::section;
            s.section = static_cast<std::int32_t>(i);
            s.value = image.sections[i].address;
            s.line = work_[i].line;
            image.symbols.push_back(s);
        }
        for (std::size_t i = 0; i < symbols_.size(); ++i) {
            // A copy, not a move: make_map() still reads the names in symbols_. Section symbols
            // are left out because new ones were made above, and undefined ones because nothing in
            // the image refers to them.
            Symbol s = symbols_[i];
            if (s.kind == Symbol_kind::section || s.kind == Symbol_kind::undefined ||
                is_abs_symbol(s))
                continue;
            s.value = symbol_address_[i];
            image.symbols.push_back(s);
        }
        for (const Script_symbol& s : script_.symbols) {
            Symbol symbol;
            symbol.name = s.name;
            symbol.kind = Symbol_kind::absolute;
            symbol.global = true;
            symbol.value = s.value;
            image.symbols.push_back(symbol);
        }
    }

    // Writes the map's lines and also fills result_.placed, so it is more than a listing. It runs
    // after a failed link too, and then shows the sections that got a place.
    void make_map() {
        std::vector<std::string>& map = result_.map;
        map.push_back("Memory Configuration");
        map.push_back("");
        map.push_back("Name             Origin     Length     Used       Free");
        for (const Memory_region& r : script_.regions) {
            // Adds up section sizes, so gaps left by alignment or by jumping over fixed sections
            // count as free.
            std::uint32_t used = 0;
            for (const Work_section& w : work_)
                if (w.placed && w.region == r.name) used += w.section.size;
            char line[160];
            std::snprintf(line, sizeof line, "%-16s %-10s %-10s %-10s %s", r.name.c_str(),
                          hex(r.origin, 6).c_str(), hex(r.length, 6).c_str(), hex(used, 6).c_str(),
                          hex(used <= r.length ? r.length - used : 0, 6).c_str());
            map.push_back(line);
        }
        map.push_back("");
        map.push_back("Sections");
        map.push_back("");
        map.push_back("Name                     Address    Size       Output           Region");
        std::vector<std::size_t> order;
        for (std::size_t i = 0; i < work_.size(); ++i)
            if (work_[i].placed) order.push_back(i);
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            // Program memory comes before data memory, each by address. The sort is stable, so
            // sections at the same address, such as empty ones, keep their order from work_.
            if (work_[a].data_memory != work_[b].data_memory) return !work_[a].data_memory;
            return work_[a].address < work_[b].address;
        });
        for (std::size_t i : order) {
            const Work_section& w = work_[i];
            char line[200];
            std::snprintf(line, sizeof line, "%-24s %-10s %-10s %-16s %s", w.section.name.c_str(),
                          hex(w.address, 6).c_str(), hex(w.section.size, 6).c_str(),
                          w.output.c_str(), w.region.c_str());
            map.push_back(line);
            result_.placed.push_back(
                {w.section.name, w.output, w.region, w.data_memory, w.address, w.section.size});
        }
        map.push_back("");
        map.push_back("Symbols");
        map.push_back("");
        // By address, then name; the names are not copied for the sort.
        std::vector<std::pair<std::uint32_t, const std::string*>> named;
        named.reserve(symbols_.size() + script_.symbols.size());
        // The second bound matters when placement failed: symbol_address_ is still empty then, and
        // only the script's symbols are listed.
        for (std::size_t i = 0; i < symbols_.size() && i < symbol_address_.size(); ++i) {
            const Symbol& s = symbols_[i];
            if ((s.kind == Symbol_kind::defined || s.kind == Symbol_kind::absolute) &&
                !is_abs_symbol(s))
                named.emplace_back(symbol_address_[i], &s.name);
        }
        for (const Script_symbol& s : script_.symbols) named.emplace_back(s.value, &s.name);
        // Two entries that compare equal give the same line, so the order among them (which a
        // stable sort would keep) does not show.
        std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : *a.second < *b.second;
        });
        map.reserve(map.size() + named.size());
        for (const auto& [address, name] : named) {
            // hex(address, 6), two blanks and the name, laid out at once.
            std::size_t digits = 1;
            while (digits < 8 && (address >> (4 * digits)) != 0) ++digits;
            const std::size_t shown = std::max<std::size_t>(digits, 6);
            std::string line(2 + shown + 2 + name->size(), '0');
            line[1] = 'x';
            std::uint32_t v = address;
            for (std::size_t i = 2 + shown; v != 0; v >>= 4) line[--i] = "0123456789ABCDEF"[v & 15];
            line[2 + shown] = ' ';
            line[3 + shown] = ' ';
            if (!name->empty()) std::memcpy(line.data() + 4 + shown, name->data(), name->size());
            map.push_back(std::move(line));
        }
    }
};

} // namespace

// Copies what it needs, so the caller's object is unchanged and can be linked again.
Link_result link_object(const Object& object, const Linker_script& script,
                        const Linker_options& options) {
    return Linker(object, script, options).run();
}

// The caller's object is left without its sections, symbols and, if the link gets as far as the
// image, debug records; only the copying is saved, the result is the same.
Link_result link_object(Object&& object, const Linker_script& script,
                        const Linker_options& options) {
    return Linker(std::move(object), script, options).run();
}

// Reads the arguments from left to right and stops at the first error, which is left in
// command.error with whatever was read before it. Nothing is opened here.
Ld_command_line read_ld_command_line(const std::vector<std::string>& arguments) {
    Ld_command_line command;
    // Accepted so that existing command lines work, but they change nothing in the link.
    static const char* const switches[] = {"--force-link",
                                           "--no-force-link",
                                           "--no-isr",
                                           "--isr",
                                           "--no-keep-memory",
                                           "--no-smart-io",
                                           "--smart-io",
                                           "--no-check-sections",
                                           "--no-warn-mismatch",
                                           "--no-handles",
                                           "--handles",
                                           "--strip-debug",
                                           "-S",
                                           "--cref"};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Advances the loop's own index, so the value is not read again as an argument. It is
        // taken as it stands, even when it begins with '-'.
        const auto value_after = [&](std::string& into) {
            if (i + 1 >= arguments.size()) {
                command.error = "option " + a + " needs a value";
                return;
            }
            into = arguments[++i];
        };
        if (std::find(std::begin(switches), std::end(switches), a) != std::end(switches)) continue;
        // The device name is attached to the switch; a bare "-p" is too short for this branch and
        // ends as an unknown option.
        if (a.rfind("-p", 0) == 0 && a.size() > 2) {
            command.device = a.substr(2);
        } else if (a.rfind("-o", 0) == 0 && a.size() > 2) {
            command.output_path = a.substr(2);
        } else if (a == "-o") {
            value_after(command.output_path);
        } else if (a == "-Map") {
            value_after(command.map_path);
        } else if (a == "--script" || a == "-T") {
            // The value has to be the next argument; a form joined by '=' does not match and is
            // refused as unknown.
            value_after(command.script_path);
        } else if (!a.empty() && a[0] == '-') {
            command.error = "unknown option: " + a;
        } else if (command.object_path.empty()) {
            command.object_path = a;
        } else {
            command.error = "more than one object file: " + a;
        }
        if (!command.error.empty()) return command;
    }
    // Without a script the device names one: device "X" gives "pX.gld", a relative path. An
    // explicit script is used as given, whether or not there is a device.
    if (command.object_path.empty())
        command.error = "no object file";
    else if (command.script_path.empty() && !command.device.empty())
        command.script_path = "p" + command.device + ".gld";
    else if (command.script_path.empty())
        command.error = "no linker script";
    return command;
}

} // namespace coff
