#include "tools/common/Assembler.h"

#include "platform/Char_class.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"
#include "tools/common/Expression.h"
#include "tools/common/Instruction_encoder.h"
#include "tools/common/Listing.h"
#include "tools/common/Name_hash.h"
#include "tools/common/Text_file.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <unordered_map>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

namespace coff {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Whether c is a blank, a line break or a form feed: the one comparison that most
// characters fail first.
inline bool is_trimmed(char c) {
    return static_cast<unsigned char>(c) <= ' ' && is_blank_line_break_or_form_feed(c);
}

// Both ends of the text without blanks, line breaks and form feeds. Written out and always
// inlined (a call cost about as much as the trim): every line is trimmed a few times a pass.
[[gnu::always_inline]] inline std::string_view trimmed(std::string_view text) {
    std::size_t start = 0, end = text.size();
    while (start < end && is_trimmed(text[start])) ++start;
    while (end > start && is_trimmed(text[end - 1])) --end;
    return std::string_view(text.data() + start, end - start);
}

// Steps over a character constant ('A, 'A' or '\n) starting at its quote.
std::size_t skip_character_constant(std::string_view s, std::size_t i) {
    ++i;
    if (i < s.size() && s[i] == '\\') ++i;
    if (i < s.size()) ++i;
    if (i < s.size() && s[i] == '\'') ++i;
    return i;
}

std::size_t skip_string(std::string_view s, std::size_t i) {
    for (++i; i < s.size() && s[i] != '"'; ++i)
        if (s[i] == '\\') ++i;
    return i < s.size() ? i + 1 : s.size();
}

// Where the first ';', '"' or '\'' stands in s, or s.size(). The bytes up to readable_end
// (none when it is nullptr) may be read past the end of s.
std::size_t first_comment_or_quote(std::string_view s, const char* readable_end = nullptr) {
    std::size_t i = 0;
#if defined(__SSE2__) && defined(__GNUC__)
    // Sixteen characters at a time: one scan for the three, where a search for each read
    // the line three times over.
    const __m128i semicolon = _mm_set1_epi8(';');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i apostrophe = _mm_set1_epi8('\'');
    for (; i + 16 <= s.size(); i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const int found = _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, semicolon),
                                      _mm_cmpeq_epi8(chunk, quote)),
                         _mm_cmpeq_epi8(chunk, apostrophe)));
        if (found != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
    }
    // The rest of a line in one more chunk where the text goes on after it, the bytes past the
    // line masked off.
    if (i < s.size() && readable_end != nullptr && readable_end - (s.data() + i) >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const auto found =
            static_cast<unsigned>(_mm_movemask_epi8(
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, semicolon),
                                          _mm_cmpeq_epi8(chunk, quote)),
                             _mm_cmpeq_epi8(chunk, apostrophe)))) &
            ((1u << (s.size() - i)) - 1);
        return found != 0 ? i + static_cast<std::size_t>(__builtin_ctz(found)) : s.size();
    }
#endif
    for (; i < s.size(); ++i)
        if (s[i] == ';' || s[i] == '"' || s[i] == '\'') return i;
    return i;
}

// The statement without its ';' comment (readable_end as for first_comment_or_quote()).
std::string_view strip_comment(std::string_view s, const char* readable_end = nullptr) {
    // Most lines hold no quote before their first ';', which then starts the comment. Up to
    // the first quote nothing needs the careful reading below.
    std::size_t i = first_comment_or_quote(s, readable_end);
    if (i == s.size()) return s;
    if (s[i] == ';') return s.substr(0, i);
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            i = skip_string(s, i);
        } else if (c == '\'') {
            i = skip_character_constant(s, i);
        } else if (c == ';') {
            return s.substr(0, i);
        } else {
            ++i;
        }
    }
    return s;
}

// Each operand, split at the commas outside strings, character constants and brackets and
// trimmed, in turn to take(); nothing for a blank text.
template <typename Take>
void for_each_top_level(std::string_view s, Take take) {
    if (trimmed(s).empty()) return;
    int depth = 0;
    std::size_t start = 0, i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
            i = skip_string(s, i);
            continue;
        }
        if (c == '\'') {
            i = skip_character_constant(s, i);
            continue;
        }
        if (c == '(' || c == '[') ++depth;
        if ((c == ')' || c == ']') && depth > 0) --depth;
        if (c == ',' && depth == 0) {
            take(trimmed(s.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    take(trimmed(s.substr(start)));
}

// Operands split at the commas outside strings, character constants and brackets.
std::vector<std::string_view> split_top_level(std::string_view s) {
    std::vector<std::string_view> out;
    for_each_top_level(s, [&](std::string_view item) { out.push_back(item); });
    return out;
}

// The lines a frame reads: views into the main source (which outlives the assembly), into
// an include file's text or into a macro expansion's lines, which the list owns then.
struct Line_list {
    std::string text;
    std::vector<std::string> owned;
    std::vector<std::string_view> lines;
};

template <typename T>
using Name_map = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// The directives, found by their name in one look-up (any letter case) instead of a chain
// of comparisons: a third of the compiler's lines are debug directives.
enum class Directive : std::uint8_t {
    section, text, data, bss, global, extern_, equate, byte, word, long_word, pword, pbyte,
    ascii, asciz, space, align, palign, org, macro, endm, exitm, include, error, end, list,
    nolist, file,
    // the debug records' directives
    def, endef, val, scl, type, dim, size, line, tag, ln,
    // the conditionals
    if_, ifdef, ifndef, ifnotdef, elseif, else_, endif,
};

struct Directive_name {
    std::string_view name; // lower case, as error texts give it
    Directive directive;
};

constexpr Directive_name directive_names[] = {
    {".section", Directive::section}, {".text", Directive::text},
    {".data", Directive::data},       {".bss", Directive::bss},
    {".global", Directive::global},   {".globl", Directive::global},
    {".extern", Directive::extern_},  {".equ", Directive::equate},
    {".set", Directive::equate},      {".byte", Directive::byte},
    {".word", Directive::word},       {".long", Directive::long_word},
    {".pword", Directive::pword},     {".pbyte", Directive::pbyte},
    {".ascii", Directive::ascii},     {".asciz", Directive::asciz},
    {".space", Directive::space},     {".skip", Directive::space},
    {".align", Directive::align},     {".palign", Directive::palign},
    {".org", Directive::org},         {".macro", Directive::macro},
    {".endm", Directive::endm},       {".exitm", Directive::exitm},
    {".include", Directive::include}, {".error", Directive::error},
    {".end", Directive::end},         {".list", Directive::list},
    {".nolist", Directive::nolist},   {".file", Directive::file},
    {".def", Directive::def},         {".endef", Directive::endef},
    {".val", Directive::val},         {".scl", Directive::scl},
    {".type", Directive::type},       {".dim", Directive::dim},
    {".size", Directive::size},       {".line", Directive::line},
    {".tag", Directive::tag},         {".ln", Directive::ln},
    {".if", Directive::if_},          {".ifdef", Directive::ifdef},
    {".ifndef", Directive::ifndef},   {".ifnotdef", Directive::ifnotdef},
    {".elseif", Directive::elseif},   {".else", Directive::else_},
    {".endif", Directive::endif},
};

// The directive a statement's first word names, in any letter case; nullptr for a word that
// names none (an instruction, a macro, an unknown directive).
const Directive_name* directive_named(std::string_view word) {
    constexpr std::size_t longest = 15;
    if (word.size() < 2 || word.size() > longest || word[0] != '.') return nullptr;
    using Table = std::unordered_map<std::string_view, const Directive_name*, TextHash>;
    static const Table table = [] {
        Table t;
        for (const Directive_name& d : directive_names) t.emplace(d.name, &d);
        return t;
    }();
    char buffer[longest];
    for (std::size_t i = 0; i < word.size(); ++i) buffer[i] = lower(word[i]);
    const auto found = table.find(std::string_view(buffer, word.size()));
    return found == table.end() ? nullptr : found->second;
}

bool is_conditional(const Directive_name* d) {
    return d != nullptr && d->directive >= Directive::if_;
}

struct Macro {
    std::vector<std::string> parameters;
    std::vector<std::string> defaults;
    std::vector<std::string> body;
};

struct Frame {
    bool is_macro = false;
    std::shared_ptr<const Line_list> lines;
    std::size_t next = 0;
    int top_line = 0;                  // for an include or expansion: the main line that made it
    std::size_t conditional_depth = 0; // at the start of an expansion, for .exitm
};

struct Conditional {
    bool parent_active = true;
    bool active = false;
    bool done = false; // a branch was taken
    bool in_else = false;
};

struct Section_state {
    std::string name;
    Section_type type = Section_type::code;
    bool absolute = false;
    std::uint32_t address = 0;
    std::uint32_t alignment = 1;
    std::vector<std::uint32_t> words; // code sections
    int partial = 0;                  // bytes used in the last word; 0: word boundary
    bool partial_packed = false;
    std::vector<std::uint8_t> bytes; // data, psv and eedata sections
    std::uint32_t bss_size = 0;
    struct Pending {
        std::uint8_t type;
        Special_operator op;
        std::uint32_t offset;
        Value target;
        int line;
    };
    std::vector<Pending> relocations;

    bool code() const { return type == Section_type::code; }
    std::uint32_t location() const {
        if (code()) {
            const auto n = static_cast<std::uint32_t>(words.size());
            return (partial != 0 ? n - 1 : n) * 2;
        }
        if (type == Section_type::bss) return bss_size;
        return static_cast<std::uint32_t>(bytes.size());
    }
    void clear() {
        words.clear();
        partial = 0;
        partial_packed = false;
        bytes.clear();
        bss_size = 0;
        relocations.clear();
    }
};

struct Symbol_entry {
    std::string name;
    Value value;
    int defined_pass = 0; // the pass whose definition value holds; 0: never defined
    bool label = false;
    bool global = false;
    bool external = false;
    bool relocated = false; // a relocation names it
    int line = 0;
    int order = -1; // of the first definition
    int object_index = -1;
    std::size_t index = 0; // in the symbol table
};

struct Debug_state {
    bool open = false;
    Debug_record record;
};

class Assembler final : public Expression_context {
  public:
    Assembler(std::string_view source, const Assembler_options& options)
        : options_(options),
          main_lines_(main_line_list(source)),
          main_end_(source.data() + source.size()) {}

    Assembly run() {
        // Laid out once for the compiler's programs (a symbol for every five lines or so):
        // growing the table moves every entry, and fresh memory costs a page fault a page.
        symbols_.reserve(main_lines_->lines.size() / 4 + 64);
        debug_records_.reserve(main_lines_->lines.size() / 16 + 16);
        main_splits_.resize(main_lines_->lines.size());
        line_encodings_.reserve(main_lines_->lines.size());
        line_texts_.reserve(main_lines_->lines.size());
        run_pass(1);
        run_pass(2);
        Assembly out;
        build_object(out.object);
        close_listing_piece();
        if (options_.listing) {
            if (options_.list_symbols) list_symbols();
            if (options_.listing_as_text) {
                out.listing_text = std::move(listing_);
            } else {
                for (const std::string& piece : listing_) {
                    const std::vector<std::string_view> lines = split_line_views(piece);
                    out.listing.insert(out.listing.end(), lines.begin(), lines.end());
                }
            }
        }
        out.errors = std::move(errors_);
        return out;
    }

    // ---- Expression_context ----
    Value symbol_value(std::string_view name, std::string& error) override {
        const int index = symbol_index(name);
        const Value v = symbol_value_of(index, error);
        if (noting_readings_)
            readings_.push_back({Reading::Kind::symbol, false, !error.empty(), index, v});
        return v;
    }
    Value location() override {
        Value v;
        v.kind = Value::Kind::section_relative;
        v.section = current_;
        v.number = section().location();
        if (noting_readings_) readings_.push_back({Reading::Kind::location, false, false, 0, v});
        return v;
    }
    Value local_label(std::int64_t number, bool forward, std::string& error) override {
        const Value v = local_label_value(number, forward, error);
        if (noting_readings_)
            readings_.push_back({Reading::Kind::local_label, forward, !error.empty(), number, v});
        return v;
    }

  private:
    // What a symbol reads as here, by its index.
    Value symbol_value_of(int index, std::string& error) {
        bool not_known = false;
        const Value v = symbol_reading(index, not_known);
        if (not_known)
            error = "the value of " + symbols_[static_cast<std::size_t>(index)].name +
                    " is not known here";
        return v;
    }
    // The same without the error's text: not_known set where symbol_value_of() gives one.
    Value symbol_reading(int index, bool& not_known) const {
        const Symbol_entry& s = symbols_[static_cast<std::size_t>(index)];
        if (s.defined_pass > 0 && (!strict_ || s.defined_pass == pass_)) {
            not_known = pass_ == 2 && s.value.kind == Value::Kind::unknown;
            return s.value;
        }
        Value v;
        if (pass_ == 1 || strict_) {
            v.kind = Value::Kind::unknown;
            return v;
        }
        v.kind = Value::Kind::external;
        v.symbol = index;
        return v;
    }
    Value local_label_value(std::int64_t number, bool forward, std::string& error) {
        const auto& definitions = local_definitions_[number];
        const std::size_t count = local_counts_[number];
        if (!forward) {
            if (count == 0) {
                error = "no previous local label " + std::to_string(number) + ":";
                return {};
            }
            return definitions[count - 1];
        }
        // A conditional reads only what lies above it, in both passes alike.
        if (count < definitions.size() && !strict_) return definitions[count];
        if (pass_ == 1 || strict_) {
            Value v;
            v.kind = Value::Kind::unknown;
            return v;
        }
        error = "no following local label " + std::to_string(number) + ":";
        return {};
    }

    const Assembler_options& options_;
    std::shared_ptr<const Line_list> main_lines_;
    const char* main_end_; // of the main source's text, which its lines' readers may read up to

    static std::shared_ptr<const Line_list> main_line_list(std::string_view source) {
        auto list = std::make_shared<Line_list>();
        list->lines = split_line_views(source);
        return list;
    }
    int pass_ = 0;
    bool strict_ = false; // conditionals: only symbols defined above count

    std::vector<Section_state> sections_;
    Name_map<int> section_index_;
    int current_ = 0;
    int unique_sections_ = 0;

    std::vector<Symbol_entry> symbols_;
    // The names' index: open addressing over a power-of-two table of (hash, symbol) slots,
    // the names compared in the table itself. The compiler's programs have tens of thousands
    // of symbols, each looked up several times a pass.
    struct Index_slot {
        std::uint32_t hash = 0;
        int symbol = -1; // -1: free
    };
    std::vector<Index_slot> index_slots_;
    int definition_order_ = 0;

    std::unordered_map<std::int64_t, std::vector<Value>> local_definitions_;
    std::unordered_map<std::int64_t, std::size_t> local_counts_;

    Name_map<Macro> macros_;
    bool recording_ = false;
    int recording_depth_ = 0;
    std::string recording_name_;
    Macro recorded_;
    int expansions_ = 0;
    std::size_t expanded_lines_ = 0;
    std::size_t expanded_bytes_ = 0;
    bool stopped_ = false; // by an error that ends the pass

    std::vector<Frame> frames_;
    std::vector<Conditional> conditionals_;
    bool ended_ = false;
    int line_ = 0; // the main source line of the statement being read

    std::vector<int> instruction_sizes_; // from pass 1, one per instruction line
    std::size_t instruction_count_ = 0;

    // What the expressions of an instruction asked of the assembler while its operands were
    // read, each with its answer: asked again at a later line of the same text (in either
    // pass), they tell whether the operands would read the same there.
    struct Reading {
        enum class Kind : std::uint8_t { symbol, location, local_label };
        Kind kind;
        bool forward; // a local label's direction
        bool error;   // the answer came with an error text
        std::int64_t key; // the symbol's index or the local label's number
        Value value;
        // A symbol that was the whole of an operand's expression and read as neither absolute
        // nor in error: the encoder took only this tag of pending_ for it, so any such answer
        // encodes the same, the value itself going to the fixup. -1: none.
        std::int32_t tag = -1;
    };
    bool noting_readings_ = false;
    std::vector<Reading> readings_;
    // An instruction of the main source as it was encoded, with the readings its operands
    // took. Its text encodes the same again wherever every reading answers as it did, in the
    // same kind of section (and at the same address when one of its rows counts from there):
    // the encoding is then this one, and only its fixups are worked through again.
    struct Encoded_instruction {
        std::string_view text; // the mnemonic and the operands, in the main source
        std::uint32_t address = 0;
        bool absolute = false;
        bool reads_address = false; // a row of the mnemonic counts a branch from its address
        std::array<std::uint32_t, 2> words{};
        int word_count = 0;
        std::uint32_t first_reading = 0, reading_count = 0;
        std::uint32_t first_value = 0, value_count = 0; // in encoded_values_
        std::uint32_t first_fixup = 0, fixup_count = 0; // in encoded_fixups_
    };
    std::vector<Encoded_instruction> encodings_;
    std::vector<Value> encoded_values_;
    std::vector<isa::Fixup> encoded_fixups_;
    // Each text of the main source's instructions numbered, and the latest encoding of each
    // (-1: none); and of each instruction of the first pass, by its sequence number, the
    // encoding it had (-1: none) and its text's number, which the second pass takes without
    // looking the text up again.
    // The texts' numbers: open addressing over a power-of-two table of slots that hold the
    // hash, the size and the text's place, at most half full. Each instruction line of the
    // first pass looks its text up, most finding it.
    struct Text_slot {
        const char* data = nullptr; // nullptr: free
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        std::uint32_t number = 0;
    };
    std::vector<Text_slot> text_slots_;
    // The text's number, numbered next when the text is new.
    std::uint32_t text_number(std::string_view text) {
        if (text_slots_.empty()) text_slots_.resize(4096);
        const auto hash = static_cast<std::uint32_t>(TextHash{}(text));
        const auto size = static_cast<std::uint32_t>(text.size());
        std::size_t mask = text_slots_.size() - 1;
        std::size_t i = hash & mask;
        for (;; i = (i + 1) & mask) {
            const Text_slot& slot = text_slots_[i];
            if (slot.data == nullptr) break;
            if (slot.hash == hash && slot.size == size &&
                std::memcmp(slot.data, text.data(), size) == 0)
                return slot.number;
        }
        const auto number = static_cast<std::uint32_t>(latest_of_text_.size());
        latest_of_text_.push_back(-1);
        text_slots_[i] = {text.data(), size, hash, number};
        if (2 * latest_of_text_.size() > text_slots_.size()) {
            std::vector<Text_slot> old(text_slots_.size() * 2);
            old.swap(text_slots_);
            mask = text_slots_.size() - 1;
            for (const Text_slot& slot : old) {
                if (slot.data == nullptr) continue;
                std::size_t at = slot.hash & mask;
                while (text_slots_[at].data != nullptr) at = (at + 1) & mask;
                text_slots_[at] = slot;
            }
        }
        return number;
    }
    std::vector<std::int32_t> latest_of_text_;
    std::vector<std::int32_t> line_encodings_;
    struct Line_text {
        const char* data = nullptr; // the text in the main source; nullptr: none
        std::uint32_t size = 0;
        std::uint32_t number = 0;
    };
    std::vector<Line_text> line_texts_;
    std::uint32_t text_number_ = 0; // of the instruction being encoded
    bool in_main_ = false; // the line being read is one of the main source's
    std::size_t main_index_ = 0; // and its index there

    // A main source line's statement as split_statement() found it, kept from the first pass.
    struct Line_split {
        bool known = false;
        std::uint32_t text_size = 0; // without the comment
        std::uint32_t word_at = 0, word_size = 0;
        std::uint32_t operands_size = 0; // after the word, up to the trimmed statement's end
        bool labelled = false;
        const Directive_name* directive = nullptr;
        std::int32_t assignment = -1; // in kept_assignments_; -1: none kept
        // The mnemonic's size where the statement was found to be an instruction (no macro
        // named by its word then); 0: none.
        std::uint32_t mnemonic_size = 0;
    };
    std::vector<Line_split> main_splits_;
    // A symbol's assignment on a main source line whose value read nothing of the assembler.
    struct Kept_assignment {
        int symbol = 0;
        Value value;
    };
    std::vector<Kept_assignment> kept_assignments_;
    std::vector<Value> pending_; // the values behind one instruction's encoder tags
    isa::Operand_list operand_list_; // one instruction's operands, its room kept for the next
    isa::Encoding encoding_;         // and its encoding, likewise

    std::string file_folder_; // of the .file path
    std::string source_file_;
    std::unordered_map<std::string, std::shared_ptr<const Line_list>> includes_;

    Debug_state debug_;
    std::vector<Debug_record> debug_records_;

    // The lines, each ended by CR LF, in pieces of about a megabyte: a listing of many
    // megabytes is laid out without ever being moved.
    std::vector<std::string> listing_;
    static constexpr std::size_t listing_piece_size = std::size_t{1} << 20;
    // The source lines go into the last piece over blanks laid out ahead of them, so that a
    // line writes only its characters: the piece holds its text up to listing_used_ and
    // blanks after it until close_listing_piece() cuts them off.
    bool listing_open_ = false;
    std::size_t listing_used_ = 0;

    std::string& listing_piece() {
        close_listing_piece();
        if (listing_.empty() || listing_.back().size() >= listing_piece_size) {
            listing_.emplace_back();
            listing_.back().reserve(listing_piece_size + (listing_piece_size >> 4));
        }
        return listing_.back();
    }

    void close_listing_piece() {
        if (!listing_open_) return;
        listing_.back().resize(listing_used_);
        listing_open_ = false;
    }

    // Room for n characters at the end of the listing, blanks.
    char* listing_room(std::size_t n) {
        if (!listing_open_) {
            std::string& piece = listing_piece();
            listing_used_ = piece.size();
            listing_open_ = true;
        } else if (listing_used_ >= listing_piece_size) {
            close_listing_piece();
            return listing_room(n);
        }
        std::string& piece = listing_.back();
        // The blanks are laid out a little at a time, a page touched only once it is used, in
        // steps the library fills with plain stores.
        if (listing_used_ + n > piece.size()) piece.resize(listing_used_ + n + 1024, ' ');
        return piece.data() + listing_used_;
    }
    int list_level_ = 0;
    std::vector<Assembler_error> errors_;

    // ---- errors ----
    void error(std::string text) {
        if (pass_ == 2) errors_.push_back({line_, std::move(text)});
    }

    // ---- symbols ----

    // The slot that holds the name, or the free slot where it would go.
    std::size_t index_slot(std::string_view name, std::uint32_t hash) const {
        const std::size_t mask = index_slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Index_slot& slot = index_slots_[i];
            if (slot.symbol < 0) return i;
            if (slot.hash == hash && symbols_[static_cast<std::size_t>(slot.symbol)].name == name)
                return i;
        }
    }

    // The symbol of that name, or -1.
    int find_symbol(std::string_view name) const {
        if (index_slots_.empty()) return -1;
        return index_slots_[index_slot(name, name_hash(name))].symbol;
    }

    int symbol_index(std::string_view name) {
        if (index_slots_.empty()) index_slots_.resize(1024);
        const std::uint32_t hash = name_hash(name);
        std::size_t at = index_slot(name, hash);
        if (index_slots_[at].symbol >= 0) return index_slots_[at].symbol;
        const int index = static_cast<int>(symbols_.size());
        Symbol_entry& entry = symbols_.emplace_back();
        entry.name = std::string(name);
        entry.index = static_cast<std::size_t>(index);
        // At most half full, so that a probe ends soon.
        if (2 * (symbols_.size()) > index_slots_.size()) {
            std::vector<Index_slot> old(index_slots_.size() * 2);
            old.swap(index_slots_);
            const std::size_t mask = index_slots_.size() - 1;
            for (const Index_slot& slot : old) {
                if (slot.symbol < 0) continue;
                std::size_t i = slot.hash & mask;
                while (index_slots_[i].symbol >= 0) i = (i + 1) & mask;
                index_slots_[i] = slot;
            }
            at = index_slot(name, hash);
        }
        index_slots_[at] = {hash, index};
        return index;
    }

    Evaluation evaluate(std::string_view text, bool strict = false) {
        strict_ = strict;
        Evaluation e = evaluate_expression(text, *this);
        strict_ = false;
        return e;
    }

    // ---- sections ----
    Section_state& section() { return sections_[static_cast<std::size_t>(current_)]; }

    static std::optional<Section_type> implied_type(std::string_view name) {
        struct Implied {
            std::string_view name;
            Section_type type;
        };
        static constexpr Implied implied[] = {
            {".text", Section_type::code},   {".data", Section_type::data},
            {".bss", Section_type::bss},     {".ndata", Section_type::data},
            {".nbss", Section_type::bss},    {".ndconst", Section_type::data},
            {".dconst", Section_type::data}, {".xdata", Section_type::data},
            {".xbss", Section_type::bss},    {".ydata", Section_type::data},
            {".ybss", Section_type::bss},    {".pbss", Section_type::bss},
            {".const", Section_type::psv},   {".eedata", Section_type::eedata},
        };
        for (const Implied& i : implied)
            if (i.name == name) return i.type;
        return std::nullopt;
    }

    void open_section(std::string_view name, std::optional<Section_type> type,
                      std::optional<std::uint32_t> address, std::uint32_t alignment) {
        std::string key(name);
        if (name == "*") key = "*." + std::to_string(unique_sections_++);
        const auto found = section_index_.find(key);
        if (found != section_index_.end()) {
            current_ = found->second;
            Section_state& s = section();
            if (type && *type != s.type) error("section type conflict: " + key);
            if (address && (!s.absolute || s.address != *address))
                error("section address conflict: " + key);
            if (alignment > s.alignment) s.alignment = alignment;
            return;
        }
        Section_state s;
        s.name = key;
        s.type = type ? *type : implied_type(name).value_or(Section_type::data);
        s.absolute = address.has_value();
        s.address = address.value_or(0);
        s.alignment = alignment;
        current_ = static_cast<int>(sections_.size());
        section_index_.emplace(key, current_);
        sections_.push_back(std::move(s));
    }

    void section_directive(std::string_view operands) {
        const std::vector<std::string_view> parts = split_top_level(operands);
        if (parts.empty() || parts[0].empty()) {
            error("missing section name");
            return;
        }
        std::string_view name = parts[0];
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        std::optional<Section_type> type;
        std::optional<std::uint32_t> address;
        std::uint32_t alignment = 1;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string_view attribute = parts[i];
            if (attribute.empty()) continue;
            if (attribute.front() == '"') continue; // the old quoted flags
            const std::size_t paren = attribute.find('(');
            const std::string word =
                lowered(trimmed(attribute.substr(0, paren)));
            std::optional<std::int64_t> argument;
            if (paren != std::string_view::npos) {
                if (attribute.back() != ')') {
                    error("missing ')' in section attribute: " + std::string(attribute));
                    continue;
                }
                const Evaluation e =
                    evaluate(attribute.substr(paren + 1, attribute.size() - paren - 2), true);
                if (!e.ok() || !e.value.is_absolute()) {
                    error("section attribute needs a constant: " + std::string(attribute));
                    continue;
                }
                argument = e.value.number;
            }
            std::optional<Section_type> named;
            if (word == "code") named = Section_type::code;
            if (word == "data") named = Section_type::data;
            if (word == "bss" || word == "persist") named = Section_type::bss;
            if (word == "psv") named = Section_type::psv;
            if (word == "eedata") named = Section_type::eedata;
            if (named) {
                if (type && *type != *named) error("more than one section type: " + word);
                type = named;
            } else if (word == "address" && argument) {
                address = static_cast<std::uint32_t>(*argument);
            } else if (word == "align" && argument) {
                if (*argument <= 0 || (*argument & (*argument - 1)) != 0 || *argument > 32768)
                    error("alignment is not a power of two up to 32768: " +
                          std::to_string(*argument));
                else
                    alignment = static_cast<std::uint32_t>(*argument);
            } else if (!is_placement_attribute(word, argument.has_value())) {
                error("unknown section attribute: " + std::string(attribute));
            }
        }
        open_section(name, type, address, alignment);
    }

    // Attributes that only the linker's placement reads; this object does not carry them.
    static bool is_placement_attribute(const std::string& word, bool has_argument) {
        static constexpr std::string_view plain[] = {
            "near",   "xmemory", "ymemory",  "noload", "info",       "dma",    "boot",
            "secure", "eds",     "keep",     "shared", "preserved",  "update", "memory",
            "heap",   "stack",   "auxflash", "auxpsv", "packedflash"};
        static constexpr std::string_view with_argument[] = {"reverse", "merge", "priority"};
        for (std::string_view p : has_argument ? std::span<const std::string_view>(with_argument)
                                               : std::span<const std::string_view>(plain))
            if (p == word) return true;
        return false;
    }

    // ---- layout ----
    void align_word(Section_state& s) {
        if (s.code()) s.partial = 0;
    }

    void emit_word(std::uint32_t word) {
        Section_state& s = section();
        align_word(s);
        s.words.push_back(word & 0xFFFFFF);
    }

    // One byte of a non-packed directive: the low 16 bits of each word in code sections.
    void emit_byte(std::uint8_t byte) {
        Section_state& s = section();
        if (s.type == Section_type::bss) {
            ++s.bss_size;
            return;
        }
        if (!s.code()) {
            s.bytes.push_back(byte);
            return;
        }
        if (s.partial != 0 && s.partial_packed) s.partial = 0;
        if (s.partial == 0) {
            s.words.push_back(byte);
            s.partial = 1;
            s.partial_packed = false;
        } else {
            s.words.back() |= static_cast<std::uint32_t>(byte) << 8;
            s.partial = 0;
        }
    }

    // One byte of a packed directive: all 24 bits of each word.
    void emit_packed_byte(std::uint8_t byte) {
        Section_state& s = section();
        if (s.partial != 0 && !s.partial_packed) s.partial = 0;
        if (s.partial == 0) {
            s.words.push_back(byte);
            s.partial = 1;
            s.partial_packed = true;
        } else {
            s.words.back() |= static_cast<std::uint32_t>(byte) << (8 * s.partial);
            s.partial = s.partial == 2 ? 0 : s.partial + 1;
        }
    }

    void add_relocation(std::uint8_t type, const Value& target, std::uint32_t offset) {
        if (pass_ != 2 || target.kind == Value::Kind::unknown) return;
        Section_state& s = section();
        s.relocations.push_back({type, target.special, offset, target, line_});
        if (target.kind == Value::Kind::external) {
            Symbol_entry& sym = symbols_[static_cast<std::size_t>(target.symbol)];
            if (!sym.relocated) sym.line = line_; // where the linker's message points
            sym.relocated = true;
        }
    }

    bool program_memory_check(const Value& v) {
        if (v.special == Special_operator::none || v.kind != Value::Kind::section_relative)
            return true;
        const Section_type t = sections_[static_cast<std::size_t>(v.section)].type;
        if (t == Section_type::data || t == Section_type::bss) {
            error(std::string(special_operator_name(v.special)) +
                  "() needs a program memory symbol");
            return false;
        }
        return true;
    }

    // ---- instructions ----
    void assemble_instruction(std::string_view mnemonic, std::string_view operands) {
        Section_state& s = section();
        const std::size_t sequence = instruction_count_++;
        const int expected =
            pass_ == 2 && sequence < instruction_sizes_.size() ? instruction_sizes_[sequence] : -1;
        int produced = 0;
        std::array<std::uint32_t, 2> words{};
        if (pass_ == 1) {
            line_encodings_.push_back(-1);
            line_texts_.emplace_back();
        }
        if (!s.code()) {
            error("instructions are only allowed in code sections");
        } else {
            align_word(s);
            produced = encode_instruction(sequence, mnemonic, operands, s.location(), words);
        }
        if (pass_ == 1) instruction_sizes_.push_back(produced);
        if (!s.code()) return;
        // A line in error keeps the size the first pass gave it, so that no label moves.
        int count = produced;
        if (expected >= 0 && produced != expected) {
            if (produced != 0) error("instruction size differs between the passes");
            count = expected;
            if (produced == 0) words = {};
        }
        for (int i = 0; i < count && i < 2; ++i) emit_word(words[static_cast<std::size_t>(i)]);
    }

    static bool same_value(const Value& a, const Value& b) {
        return a.kind == b.kind && a.number == b.number && a.section == b.section &&
               a.symbol == b.symbol && a.special == b.special;
    }

    // Whether the instruction encodes as e did: the same kind of section, the same address when
    // it counts, each reading answered as before. Then e's words, values and fixups are its
    // encoding.
    // A symbol read as the whole of an operand that answers otherwise, yet neither absolute nor
    // in error (a forward reference in the first pass, defined since), leaves the encoding as it
    // was: its value then stands in reused_values_ (reused_values_taken_) for the fixups.
    bool reuse_encoding(const Encoded_instruction& e, std::uint32_t address, bool absolute) {
        reused_values_taken_ = false;
        if (e.absolute != absolute || (e.reads_address && e.address != address)) return false;
        bool substituted = false;
        for (std::uint32_t i = 0; i < e.reading_count; ++i) {
            const Reading& r = readings_[e.first_reading + i];
            if (r.kind == Reading::Kind::symbol && !strict_) {
                // A defined symbol that answers as before, compared where it stands.
                const Symbol_entry& s = symbols_[static_cast<std::size_t>(r.key)];
                if (s.defined_pass > 0 && same_value(r.value, s.value) &&
                    r.error == (pass_ == 2 && s.value.kind == Value::Kind::unknown))
                    continue;
            }
            bool erred = false;
            Value v;
            switch (r.kind) {
            case Reading::Kind::symbol: v = symbol_reading(static_cast<int>(r.key), erred); break;
            case Reading::Kind::location: v = location(); break;
            case Reading::Kind::local_label: {
                std::string error;
                v = local_label_value(r.key, r.forward, error);
                erred = !error.empty();
                break;
            }
            }
            if (r.tag >= 0 && !same_value(r.value, v)) {
                if (erred || v.is_absolute()) return false;
                if (!substituted) {
                    reused_values_.assign(encoded_values_.begin() + e.first_value,
                                          encoded_values_.begin() + e.first_value + e.value_count);
                    substituted = true;
                }
                reused_values_[static_cast<std::size_t>(r.tag)] = v;
                continue;
            }
            if (r.error != erred || !same_value(r.value, v)) return false;
        }
        reused_values_taken_ = substituted;
        return true;
    }
    std::vector<Value> reused_values_;
    bool reused_values_taken_ = false;

    // Whether the expression's text is a symbol's name alone, which reads as the symbol does.
    static bool bare_symbol(std::string_view text) {
        if (text.empty() || !is_symbol_start(text.front()) || text == ".") return false;
        for (const char c : text)
            if (!is_symbol_char(c)) return false;
        return true;
    }

    // An encoding of the text that holds here: the latest of the same text, or the one this
    // line had in the first pass; -1 for none. (Both encode the same text under the same
    // answers when both hold, so either may be taken first: in the second pass the latest
    // one holds more often, a line's first encoding having read its forward references as
    // not yet known.) Notes the text's number in text_number_ for keep_encoding().
    std::int32_t earlier_encoding(std::size_t sequence, std::string_view text,
                                  std::uint32_t address, bool absolute) {
        std::int32_t own = -1;
        bool numbered = false;
        if (pass_ == 2 && sequence < line_texts_.size()) {
            const Line_text& line = line_texts_[sequence];
            if (line.data == text.data() && line.size == text.size()) {
                text_number_ = line.number;
                numbered = true;
                own = line_encodings_[sequence];
            }
        }
        if (!numbered) {
            text_number_ = text_number(text);
        }
        if (pass_ == 1 && sequence < line_texts_.size())
            line_texts_[sequence] = {text.data(), static_cast<std::uint32_t>(text.size()),
                                     text_number_};
        const std::int32_t latest = latest_of_text_[text_number_];
        if (latest >= 0 &&
            reuse_encoding(encodings_[static_cast<std::size_t>(latest)], address, absolute))
            return latest;
        if (own >= 0 && own != latest &&
            reuse_encoding(encodings_[static_cast<std::size_t>(own)], address, absolute))
            return own;
        return -1;
    }

    // Whether a row of the table's spelling counts a branch from the instruction's address.
    bool reads_address(std::string_view spelling) {
        const auto found = reads_address_.find(spelling);
        if (found != reads_address_.end()) return found->second;
        bool reads = false;
        for (const isa::Instruction_form* row : isa::forms_named(spelling))
            for (const isa::Field& field : row->encoding_fields())
                reads = reads || field.kind == isa::Field_kind::branch16 ||
                        field.kind == isa::Field_kind::do16;
        reads_address_.emplace(spelling, reads);
        return reads;
    }
    // The table's spellings.
    std::unordered_map<std::string_view, bool, TextHash, std::equal_to<>> reads_address_;

    // Keeps the encoding just made of the text, its readings from first_reading on.
    std::int32_t keep_encoding(std::string_view text, std::uint32_t address, bool absolute,
                               std::size_t first_reading) {
        const isa::Encoding& encoding = encoding_;
        Encoded_instruction& e = encodings_.emplace_back();
        e.text = text;
        e.address = address;
        e.absolute = absolute;
        if (encoding.form != nullptr) e.reads_address = reads_address(encoding.form->mnemonic);
        e.words = encoding.words;
        e.word_count = encoding.word_count;
        e.first_reading = static_cast<std::uint32_t>(first_reading);
        e.reading_count = static_cast<std::uint32_t>(readings_.size() - first_reading);
        e.first_value = static_cast<std::uint32_t>(encoded_values_.size());
        e.value_count = static_cast<std::uint32_t>(pending_.size());
        encoded_values_.insert(encoded_values_.end(), pending_.begin(), pending_.end());
        e.first_fixup = static_cast<std::uint32_t>(encoded_fixups_.size());
        e.fixup_count = static_cast<std::uint32_t>(encoding.fixups.size());
        encoded_fixups_.insert(encoded_fixups_.end(), encoding.fixups.begin(),
                               encoding.fixups.end());
        const auto index = static_cast<std::uint32_t>(encodings_.size() - 1);
        latest_of_text_[text_number_] = static_cast<std::int32_t>(index);
        return static_cast<std::int32_t>(index);
    }

    // The operands read and the instruction encoded into pending_ and encoding_; false (the
    // error given) when it is in error.
    bool encode_operands(std::string_view mnemonic, std::string_view operands,
                         std::uint32_t address, bool absolute) {
        pending_.clear();
        const isa::Expression_reader reader = [this](std::string_view text) {
            isa::Expression_value out;
            const std::size_t first_reading = readings_.size();
            const Evaluation e = evaluate(text);
            if (!e.ok()) {
                out.error = e.error;
                return out;
            }
            if (e.value.is_absolute()) {
                out.known = true;
                out.value = e.value.number;
                return out;
            }
            out.tag = static_cast<int>(pending_.size());
            if (noting_readings_ && readings_.size() == first_reading + 1) {
                Reading& r = readings_.back();
                if (r.kind == Reading::Kind::symbol && !r.error && same_value(r.value, e.value) &&
                    bare_symbol(text))
                    r.tag = out.tag;
            }
            pending_.push_back(e.value);
            return out;
        };
        isa::Operand_list& list = operand_list_;
        isa::parse_operands(mnemonic, operands, reader, list);
        if (!list.error.empty()) {
            error(list.error);
            return false;
        }
        isa::Encoding& encoding = encoding_;
        isa::encode(mnemonic, list.operands, options_.family, address, encoding);
        if (!absolute) defer_constant_branch_targets(mnemonic, list.operands, address, encoding);
        if (!encoding.ok()) {
            error(encoding.error);
            return false;
        }
        return true;
    }

    int encode_instruction(std::size_t sequence, std::string_view mnemonic,
                           std::string_view operands, std::uint32_t offset,
                           std::array<std::uint32_t, 2>& words) {
        const Section_state& s = section();
        const std::uint32_t address = (s.absolute ? s.address : 0) + offset;
        const bool absolute = s.absolute;
        // The mnemonic and the operands lie side by side in the line.
        const std::string_view text(mnemonic.data(),
                                    static_cast<std::size_t>(operands.data() - mnemonic.data()) +
                                        operands.size());
        std::int32_t kept =
            in_main_ ? earlier_encoding(sequence, text, address, absolute) : -1;
        // The encoding: a kept one read where it is kept, else the one just made.
        std::span<const Value> values;
        std::span<const isa::Fixup> fixups;
        std::array<std::uint32_t, 2> encoded{};
        int word_count = 0;
        if (kept >= 0) {
            const Encoded_instruction& e = encodings_[static_cast<std::size_t>(kept)];
            values = reused_values_taken_
                         ? std::span<const Value>(reused_values_)
                         : std::span<const Value>(encoded_values_).subspan(e.first_value,
                                                                           e.value_count);
            fixups = std::span<const isa::Fixup>(encoded_fixups_)
                         .subspan(e.first_fixup, e.fixup_count);
            encoded = e.words;
            word_count = e.word_count;
        } else {
            const std::size_t first_reading = readings_.size();
            noting_readings_ = in_main_;
            const bool made = encode_operands(mnemonic, operands, address, absolute);
            noting_readings_ = false;
            if (!made) {
                readings_.resize(first_reading);
                return 0;
            }
            if (in_main_) kept = keep_encoding(text, address, absolute, first_reading);
            values = pending_;
            fixups = encoding_.fixups;
            encoded = encoding_.words;
            word_count = encoding_.word_count;
        }
        if (pass_ == 1 && in_main_) line_encodings_[sequence] = kept;
        for (const isa::Fixup& fixup : fixups) {
            if (fixup.tag < 0 || static_cast<std::size_t>(fixup.tag) >= values.size()) continue;
            const Value v = values[static_cast<std::size_t>(fixup.tag)];
            if (v.kind == Value::Kind::unknown) continue;
            const bool branch =
                fixup.field == isa::Field_kind::branch16 || fixup.field == isa::Field_kind::do16;
            if (branch && v.kind == Value::Kind::section_relative && v.section == current_ &&
                v.special == Special_operator::none) {
                const std::string problem =
                    isa::insert_field(fixup.field, v.number, offset, encoded);
                if (!problem.empty()) {
                    error(problem);
                    return word_count;
                }
                continue;
            }
            if (v.special == Special_operator::paddr) {
                error("paddr() is only allowed in .pword and .long");
                continue;
            }
            if (!program_memory_check(v)) continue;
            add_relocation(static_cast<std::uint8_t>(fixup.field), v, offset);
        }
        words = encoded;
        return word_count;
    }

    // A branch counts words from its own address, which a relocatable section only learns
    // from the linker: a constant target goes to it as a relocation against *ABS*, the field
    // left zero. The encoder counted from the section offset, so its range checks there
    // mean nothing; when they failed, the row is found with every constant left open.
    // operands: those of the instruction, which the deferred targets leave open.
    void defer_constant_branch_targets(std::string_view mnemonic,
                                       std::vector<isa::Operand>& operands, std::uint32_t address,
                                       isa::Encoding& encoding) {
        const isa::Instruction_form* form = encoding.form;
        if (!encoding.ok()) {
            std::vector<isa::Operand> open = operands;
            for (isa::Operand& op : open)
                if (op.value.known) op.value = isa::Expression_value{};
            form = isa::encode(mnemonic, open, options_.family, address).form;
        }
        if (form == nullptr) return;
        // The encoder drops the empty operand of "Swap.b,W0" before counting.
        const std::size_t skipped =
            operands.size() > 1 && operands.front().kind == isa::Operand_kind::empty ? 1 : 0;
        bool deferred = false;
        for (const isa::Field& field : form->encoding_fields()) {
            if (field.kind != isa::Field_kind::branch16 && field.kind != isa::Field_kind::do16)
                continue;
            const std::size_t index = field.operand + skipped;
            if (index >= operands.size() || !operands[index].value.known) continue;
            Value target;
            target.number = operands[index].value.value;
            operands[index].value = isa::Expression_value{};
            operands[index].value.tag = static_cast<int>(pending_.size());
            pending_.push_back(target);
            deferred = true;
        }
        if (deferred) isa::encode(mnemonic, operands, options_.family, address, encoding);
    }

    // ---- data ----
    enum class Datum { byte, word, long_word, pword, pbyte };

    void data_directive(Datum kind, std::string_view operands, const std::string& directive) {
        Section_state& s = section();
        const bool packed = kind == Datum::pword || kind == Datum::pbyte;
        if (packed && !s.code()) {
            error(directive + " is only allowed in code sections");
            return;
        }
        for (std::string_view item : split_top_level(operands)) {
            if (item.empty()) {
                error("missing value in " + directive);
                continue;
            }
            const Evaluation e = evaluate(item);
            if (!e.ok()) {
                error(e.error);
                continue;
            }
            emit_datum(kind, e.value, directive);
        }
    }

    void emit_datum(Datum kind, const Value& v, const std::string& directive) {
        Section_state& s = section();
        const int size = kind == Datum::byte || kind == Datum::pbyte ? 1
                         : kind == Datum::word                       ? 2
                         : kind == Datum::pword                      ? 3
                                                                     : 4;
        const bool packed = kind == Datum::pword || kind == Datum::pbyte;
        std::int64_t number = 0;
        if (v.is_absolute()) {
            number = v.number;
        } else if (v.kind != Value::Kind::unknown && s.type != Section_type::bss) {
            relocate_datum(kind, v, directive);
        }
        for (int i = 0; i < size; ++i) {
            const auto byte =
                static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> (8 * i));
            if (packed)
                emit_packed_byte(byte);
            else
                emit_byte(byte);
        }
    }

    void relocate_datum(Datum kind, const Value& v, const std::string& directive) {
        Section_state& s = section();
        if (kind == Datum::byte || kind == Datum::pbyte) {
            if (v.special != Special_operator::none || s.code()) {
                error("a relocatable value does not fit " + directive);
                return;
            }
        }
        if (v.special == Special_operator::paddr && kind != Datum::pword &&
            kind != Datum::long_word) {
            error("paddr() is only allowed in .pword and .long");
            return;
        }
        if (!program_memory_check(v)) return;
        if (s.code()) {
            // The directive's first byte starts a new word when the packing mode changes.
            if (s.partial != 0 && s.partial_packed != (kind == Datum::pword)) s.partial = 0;
            if (s.partial != 0) {
                error("a relocatable value must start a program word: " + directive);
                return;
            }
            const std::uint8_t type = kind == Datum::word    ? prog16
                                      : kind == Datum::pword ? prog24
                                                             : prog32;
            add_relocation(type, v, s.location());
            return;
        }
        const std::uint8_t type = kind == Datum::byte   ? data8
                                  : kind == Datum::word ? data16
                                                        : data32;
        add_relocation(type, v, s.location());
    }

    void string_directive(std::string_view operands, bool terminated) {
        for (std::string_view item : split_top_level(operands)) {
            if (!item.empty() && item.front() == '"') {
                std::string text, problem;
                std::size_t end = 0;
                if (!read_quoted_string(item, text, end, problem)) {
                    error(problem);
                    continue;
                }
                if (!trimmed(item.substr(end)).empty()) {
                    error("junk after a string: " + std::string(item.substr(end)));
                    continue;
                }
                for (char c : text) emit_byte(static_cast<std::uint8_t>(c));
                if (terminated) emit_byte(0);
            } else if (item.size() >= 2 && item.front() == '<' && item.back() == '>') {
                // <nn>: a byte of that code; a non-number gives 0.
                const Evaluation e = evaluate(item.substr(1, item.size() - 2));
                emit_byte(e.ok() && e.value.is_absolute()
                              ? static_cast<std::uint8_t>(e.value.number)
                              : 0);
            } else {
                error("expected a string: " + std::string(item));
            }
        }
    }

    std::optional<std::int64_t> constant(std::string_view text, const char* what) {
        const Evaluation e = evaluate(text, true);
        if (!e.ok()) {
            error(e.error);
            return std::nullopt;
        }
        if (!e.value.is_absolute()) {
            error(std::string(what) + " needs a constant");
            return std::nullopt;
        }
        return e.value.number;
    }

    void space_directive(std::string_view operands, const std::string& directive) {
        const auto parts = split_top_level(operands);
        if (parts.empty()) {
            error("missing size in " + directive);
            return;
        }
        const auto count = constant(parts[0], directive.c_str());
        if (!count) return;
        std::int64_t fill = 0;
        if (parts.size() > 1) fill = constant(parts[1], directive.c_str()).value_or(0);
        if (*count < 0 || *count > 0x1000000) {
            error(directive + " size out of range: " + std::to_string(*count));
            return;
        }
        Section_state& s = section();
        if (s.type == Section_type::bss) {
            s.bss_size += static_cast<std::uint32_t>(*count);
            return;
        }
        for (std::int64_t i = 0; i < *count; ++i) emit_byte(static_cast<std::uint8_t>(fill));
    }

    void align_directive(std::string_view operands, bool packed) {
        const auto parts = split_top_level(operands);
        if (parts.empty()) {
            error("missing alignment");
            return;
        }
        const auto n = constant(parts[0], ".align");
        if (!n) return;
        if (*n <= 0 || (*n & (*n - 1)) != 0 || *n > 32768) {
            error("alignment is not a power of two up to 32768: " + std::to_string(*n));
            return;
        }
        std::int64_t fill = 0, max = -1;
        if (parts.size() > 1 && !parts[1].empty()) fill = constant(parts[1], ".align").value_or(0);
        if (parts.size() > 2) max = constant(parts[2], ".align").value_or(-1);
        Section_state& s = section();
        if (packed && !s.code()) {
            error(".palign is only allowed in code sections");
            return;
        }
        align_word(s);
        const std::uint32_t at = s.location();
        const auto unit = static_cast<std::uint32_t>(*n);
        const std::uint32_t target = (at + unit - 1) / unit * unit;
        if (max >= 0 && target - at > max) return;
        if (unit > s.alignment) s.alignment = unit;
        pad_to(s, target, static_cast<std::uint8_t>(fill), packed);
    }

    void pad_to(Section_state& s, std::uint32_t target, std::uint8_t fill, bool packed) {
        if (s.code()) {
            const std::uint32_t word = packed ? fill * 0x010101u : fill * 0x0101u;
            while (s.location() < target) s.words.push_back(word);
        } else if (s.type == Section_type::bss) {
            s.bss_size = std::max(s.bss_size, target);
        } else {
            s.bytes.resize(std::max<std::size_t>(s.bytes.size(), target), fill);
        }
    }

    void org_directive(std::string_view operands) {
        const auto parts = split_top_level(operands);
        if (parts.empty()) {
            error("missing address in .org");
            return;
        }
        const Evaluation e = evaluate(parts[0], true);
        if (!e.ok()) {
            error(e.error);
            return;
        }
        std::int64_t target = 0;
        if (e.value.is_absolute()) {
            target = e.value.number;
        } else if (e.value.kind == Value::Kind::section_relative && e.value.section == current_ &&
                   e.value.special == Special_operator::none) {
            target = e.value.number;
        } else {
            error(".org needs a constant or an address of this section");
            return;
        }
        std::int64_t fill = 0;
        if (parts.size() > 1) fill = constant(parts[1], ".org").value_or(0);
        Section_state& s = section();
        align_word(s);
        if (target < s.location()) {
            error("attempt to move .org backwards");
            return;
        }
        if (s.code() && (target & 1) != 0) {
            error(".org needs an even address in a code section");
            return;
        }
        if (target > 0x1000000) {
            error(".org address out of range");
            return;
        }
        pad_to(s, static_cast<std::uint32_t>(target), static_cast<std::uint8_t>(fill), false);
    }

    // ---- symbol directives ----
    void define_label(std::string_view name) {
        Section_state& s = section();
        align_word(s);
        Value v;
        v.kind = Value::Kind::section_relative;
        v.section = current_;
        v.number = s.location();
        if (is_digit(name.front())) {
            if (name.size() > 9) {
                error("local label number too long: " + std::string(name));
                return;
            }
            std::int64_t number = 0;
            for (char c : name) number = number * 10 + (c - '0');
            auto& definitions = local_definitions_[number];
            std::size_t& count = local_counts_[number];
            if (pass_ == 1 || count >= definitions.size())
                definitions.push_back(v);
            else if (!same_place(definitions[count], v))
                error("local label " + std::string(name) + ": moved between the passes");
            ++count;
            return;
        }
        Symbol_entry& sym = symbols_[static_cast<std::size_t>(symbol_index(name))];
        if (sym.defined_pass == pass_) {
            error("symbol already defined: " + std::string(name));
            return;
        }
        if (pass_ == 2 && sym.label && sym.defined_pass == 1 && !same_place(sym.value, v))
            error("label " + std::string(name) + " moved between the passes");
        define(sym, v, true);
    }

    static bool same_place(const Value& a, const Value& b) {
        return a.kind == b.kind && a.section == b.section && a.number == b.number;
    }

    void define(Symbol_entry& sym, const Value& v, bool label) {
        sym.value = v;
        sym.defined_pass = pass_;
        sym.label = label;
        sym.line = line_;
        if (sym.order < 0) sym.order = definition_order_++;
    }

    void assign(std::string_view name, std::string_view expression) {
        name = trimmed(name);
        if (name.empty() || !is_symbol_start(name.front())) {
            error("bad symbol name: " + std::string(name));
            return;
        }
        for (char c : name)
            if (!is_symbol_char(c)) {
                error("bad symbol name: " + std::string(name));
                return;
            }
        // A main source line's value that read no symbol, location or local label is the same
        // in the second pass: it is taken from the first, with the symbol it names.
        Line_split* const line = in_main_ ? &main_splits_[main_index_] : nullptr;
        if (pass_ == 2 && line != nullptr && line->assignment >= 0) {
            const Kept_assignment& kept =
                kept_assignments_[static_cast<std::size_t>(line->assignment)];
            define_assigned(symbols_[static_cast<std::size_t>(kept.symbol)], name, kept.value);
            return;
        }
        const std::size_t first_reading = readings_.size();
        noting_readings_ = line != nullptr && pass_ == 1;
        const Evaluation e = evaluate(expression);
        noting_readings_ = false;
        const bool read_nothing = readings_.size() == first_reading;
        readings_.resize(first_reading);
        if (!e.ok()) {
            error(e.error);
            return;
        }
        const int index = symbol_index(name);
        if (line != nullptr && pass_ == 1 && read_nothing) {
            line->assignment = static_cast<std::int32_t>(kept_assignments_.size());
            kept_assignments_.push_back({index, e.value});
        }
        define_assigned(symbols_[static_cast<std::size_t>(index)], name, e.value);
    }

    void define_assigned(Symbol_entry& sym, std::string_view name, const Value& value) {
        if (sym.label && sym.defined_pass > 0) {
            error("symbol already defined: " + std::string(name));
            return;
        }
        define(sym, value, false);
    }

    void equate_directive(std::string_view operands, const std::string& directive) {
        const std::size_t comma = operands.find(',');
        if (comma == std::string_view::npos) {
            error(directive + " needs a name and a value");
            return;
        }
        assign(operands.substr(0, comma), operands.substr(comma + 1));
    }

    void symbol_list(std::string_view operands, bool global) {
        for_each_top_level(operands, [&](std::string_view name) {
            if (name.empty()) return;
            Symbol_entry& sym = symbols_[static_cast<std::size_t>(symbol_index(name))];
            if (global)
                sym.global = true;
            else
                sym.external = true;
        });
    }

    // ---- conditionals ----
    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    bool condition_value(std::string_view operands) {
        const Evaluation e = evaluate(operands, true);
        if (!e.ok()) {
            error(e.error);
            return false;
        }
        if (!e.value.is_absolute()) {
            error("non-constant expression in a conditional");
            return false;
        }
        return e.value.number != 0;
    }

    bool defined_here(std::string_view operands) {
        const std::string_view name = trimmed(operands);
        const int found = find_symbol(name);
        if (found < 0) return false;
        return symbols_[static_cast<std::size_t>(found)].defined_pass == pass_;
    }

    // True when the word was a conditional directive (handled here, active or not).
    bool conditional_directive(Directive word, std::string_view operands) {
        if (word == Directive::if_ || word == Directive::ifdef || word == Directive::ifndef ||
            word == Directive::ifnotdef) {
            Conditional c;
            c.parent_active = active();
            if (c.parent_active) {
                if (word == Directive::if_)
                    c.active = condition_value(operands);
                else
                    c.active = defined_here(operands) == (word == Directive::ifdef);
            }
            c.done = c.active;
            conditionals_.push_back(c);
            return true;
        }
        if (word == Directive::elseif) {
            if (conditionals_.empty() || conditionals_.back().in_else) {
                error(".elseif without .if");
                return true;
            }
            Conditional& c = conditionals_.back();
            c.active = false;
            if (c.parent_active && !c.done) {
                c.active = condition_value(operands);
                c.done = c.active;
            }
            return true;
        }
        if (word == Directive::else_) {
            if (conditionals_.empty() || conditionals_.back().in_else) {
                error(".else without .if");
                return true;
            }
            Conditional& c = conditionals_.back();
            c.active = c.parent_active && !c.done;
            c.done = true;
            c.in_else = true;
            return true;
        }
        if (word == Directive::endif) {
            if (conditionals_.empty())
                error(".endif without .if");
            else
                conditionals_.pop_back();
            return true;
        }
        return false;
    }

    // ---- macros ----
    void start_macro(std::string_view operands) {
        operands = trimmed(operands);
        std::size_t end = 0;
        while (end < operands.size() && !is_blank_line_break_or_form_feed(operands[end]) &&
               operands[end] != ',')
            ++end;
        const std::string name = lowered(operands.substr(0, end));
        recorded_ = Macro{};
        recording_ = true;
        recording_depth_ = 0;
        recording_name_ = name;
        if (name.empty()) error("missing macro name");
        // Parameters: separated by commas or blanks, each with an optional "=default".
        std::string_view rest = operands.substr(end);
        std::size_t i = 0;
        while (i < rest.size()) {
            while (i < rest.size() && (is_blank_line_break_or_form_feed(rest[i]) || rest[i] == ','))
                ++i;
            if (i >= rest.size()) break;
            std::size_t start = i;
            while (i < rest.size() && !is_blank_line_break_or_form_feed(rest[i]) &&
                   rest[i] != ',' && rest[i] != '=')
                ++i;
            std::string parameter(rest.substr(start, i - start));
            std::string fallback;
            while (i < rest.size() && is_blank_line_break_or_form_feed(rest[i])) ++i;
            if (i < rest.size() && rest[i] == '=') {
                ++i;
                while (i < rest.size() && is_blank_line_break_or_form_feed(rest[i])) ++i;
                start = i;
                while (i < rest.size() && rest[i] != ',' &&
                       !is_blank_line_break_or_form_feed(rest[i]))
                    ++i;
                fallback = std::string(rest.substr(start, i - start));
            }
            recorded_.parameters.push_back(lowered(parameter));
            recorded_.defaults.push_back(fallback);
        }
    }

    void record_macro_line(std::string_view raw) {
        const Directive_name* d = directive_named(split_statement(strip_comment(raw)).word);
        if (d != nullptr && d->directive == Directive::macro) ++recording_depth_;
        if (d != nullptr && d->directive == Directive::endm) {
            if (recording_depth_ == 0) {
                recording_ = false;
                if (!recording_name_.empty()) macros_[recording_name_] = std::move(recorded_);
                return;
            }
            --recording_depth_;
        }
        recorded_.body.emplace_back(raw);
    }

    // The first word of a statement after its labels, and the text after it.
    struct Statement_split {
        std::string_view word, after;
        bool labelled = false; // labels stand before the word
    };
    static Statement_split split_statement(std::string_view text) {
        const char* at = text.data();
        const char* end = at + text.size();
        // Blanks four at a time first: the compiler indents its instructions by four.
        for (std::uint32_t four; end - at >= 4; at += 4) {
            std::memcpy(&four, at, 4);
            if (four != 0x20202020u) break;
        }
        while (at < end && is_trimmed(*at)) ++at;
        while (end > at && is_trimmed(end[-1])) --end;
        for (bool labelled = false;; labelled = true) {
            // The run of symbol characters ('.' among them) is a label before a ':', else
            // the word itself. (The end is trimmed once: a label's ':' leaves it as it was.)
            const char* word_end = at;
            while (word_end < end && is_symbol_char(*word_end)) ++word_end;
            if (word_end > at && word_end < end && *word_end == ':') {
                at = word_end + 1;
                while (at < end && is_trimmed(*at)) ++at;
                continue;
            }
            return {std::string_view(at, static_cast<std::size_t>(word_end - at)),
                    std::string_view(word_end, static_cast<std::size_t>(end - word_end)),
                    labelled};
        }
    }

    static constexpr std::size_t max_expanded_line = 65536;
    // What all the macro expansions of one source may write: six times the instructions the
    // largest program memory holds, yet macros that each call the next a few times reach it
    // within a few levels of nesting.
    static constexpr std::size_t max_expanded_lines = std::size_t{1} << 18;
    static constexpr std::size_t max_expanded_bytes = std::size_t{16} << 20;

    void expand_macro(const std::string& name, const Macro& macro, std::string_view operands) {
        if (frames_.size() > 200) {
            // A runaway recursion: what it has started would only hit the limit again, once
            // for every call it has left (twice a level for a macro that calls itself twice).
            error("macros nested too deeply");
            abandon_expansion();
            return;
        }
        std::vector<std::string_view> arguments = split_top_level(operands);
        if (arguments.size() > macro.parameters.size() &&
            !(macro.parameters.empty() && arguments.size() == 1 && arguments[0].empty())) {
            error("too many arguments for the macro");
            return;
        }
        const int expansion = expansions_++;
        auto lines = std::make_shared<Line_list>();
        lines->owned.reserve(macro.body.size());
        for (const std::string& body_line : macro.body) {
            lines->owned.push_back(substitute(body_line, macro, arguments, expansion));
            // An argument a macro passes on doubled grows exponentially with the nesting.
            if (lines->owned.back().size() > max_expanded_line) {
                error("macro expansion too long");
                return;
            }
            expanded_bytes_ += lines->owned.back().size() + 1;
        }
        expanded_lines_ += lines->owned.size();
        if (expanded_lines_ > max_expanded_lines || expanded_bytes_ > max_expanded_bytes) {
            // The rest of the source would only repeat the runaway: the pass ends here.
            error("macro expansion too long: " + name);
            stop_pass();
            return;
        }
        rename_locals(lines->owned);
        // The views last: the owned lines neither change nor move from here on.
        lines->lines.assign(lines->owned.begin(), lines->owned.end());
        Frame frame;
        frame.is_macro = true;
        frame.lines = std::move(lines);
        frame.top_line = line_;
        frame.conditional_depth = conditionals_.size();
        frames_.push_back(std::move(frame));
    }

    static std::string substitute(const std::string& line, const Macro& macro,
                                  const std::vector<std::string_view>& arguments, int expansion) {
        std::string out;
        out.reserve(line.size());
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != '\\' || i + 1 >= line.size()) {
                out += line[i];
                continue;
            }
            if (line[i + 1] == '@') {
                out += std::to_string(expansion);
                ++i;
                continue;
            }
            if (line[i + 1] == '(' && i + 2 < line.size() && line[i + 2] == ')') {
                i += 2;
                continue;
            }
            std::size_t end = i + 1;
            while (end < line.size() && is_symbol_char(line[end])) ++end;
            const std::string name = lowered(std::string_view(line).substr(i + 1, end - i - 1));
            bool replaced = false;
            for (std::size_t p = 0; p < macro.parameters.size(); ++p) {
                if (macro.parameters[p] != name) continue;
                if (p < arguments.size() && !arguments[p].empty())
                    out += arguments[p];
                else
                    out += macro.defaults[p];
                replaced = true;
                break;
            }
            if (replaced) {
                i = end - 1;
            } else {
                out += line[i];
            }
        }
        return out;
    }

    // "local a, b": each name becomes a name of its own in every line of this expansion.
    void rename_locals(std::vector<std::string>& lines) {
        std::vector<std::pair<std::string, std::string>> names;
        for (const std::string& line : lines) {
            const std::string_view text =
                trimmed(strip_comment(line));
            if (text.size() < 6 || lowered(text.substr(0, 5)) != "local" ||
                !is_blank_line_break_or_form_feed(text[5]))
                continue;
            for (std::string_view name : split_top_level(text.substr(6)))
                if (!name.empty())
                    names.emplace_back(std::string(name), ".LL" + std::to_string(local_names_++) +
                                                              "." + std::string(name));
        }
        if (names.empty()) return;
        for (std::string& line : lines) {
            const std::string_view text =
                trimmed(strip_comment(line));
            if (text.size() >= 6 && lowered(text.substr(0, 5)) == "local" &&
                is_blank_line_break_or_form_feed(text[5]))
                continue;
            std::string out;
            std::size_t i = 0;
            while (i < line.size()) {
                if (line[i] == '"') {
                    const std::size_t end = skip_string(line, i);
                    out.append(line, i, end - i);
                    i = end;
                    continue;
                }
                if (!is_symbol_start(line[i])) {
                    out += line[i++];
                    continue;
                }
                std::size_t end = i;
                while (end < line.size() && is_symbol_char(line[end])) ++end;
                const std::string_view word = std::string_view(line).substr(i, end - i);
                bool replaced = false;
                for (const auto& [from, to] : names)
                    if (word == from) {
                        out += to;
                        replaced = true;
                        break;
                    }
                if (!replaced) out += word;
                i = end;
            }
            line = std::move(out);
        }
    }
    int local_names_ = 0;

    void exit_macro() {
        for (std::size_t i = frames_.size(); i-- > 0;) {
            if (!frames_[i].is_macro) continue;
            conditionals_.resize(std::min(conditionals_.size(), frames_[i].conditional_depth));
            frames_.resize(i);
            return;
        }
        error(".exitm outside a macro");
    }

    // Drops the expansions running now, back to the source or include that called the
    // outermost of them.
    void abandon_expansion() {
        std::size_t i = frames_.size();
        while (i > 1 && frames_[i - 1].is_macro) --i;
        if (i == frames_.size()) return;
        conditionals_.resize(std::min(conditionals_.size(), frames_[i].conditional_depth));
        frames_.resize(i);
    }

    bool inside_macro() const {
        for (const Frame& f : frames_)
            if (f.is_macro) return true;
        return false;
    }

    // ---- includes ----
    void include(std::string_view name) {
        name = trimmed(name);
        if (name.size() >= 2 && ((name.front() == '"' && name.back() == '"') ||
                                 (name.front() == '<' && name.back() == '>')))
            name = name.substr(1, name.size() - 2);
        if (name.empty()) {
            error("missing include file name");
            return;
        }
        if (frames_.size() > 100) {
            error("includes nested too deeply");
            return;
        }
        std::vector<std::string> folders;
        if (!file_folder_.empty()) folders.push_back(file_folder_);
        if (!options_.include_folder.empty()) {
            folders.push_back(options_.include_folder);
            folders.push_back(join_path(options_.include_folder, "sources"));
        }
        std::string key(name);
        for (const std::string& f : folders) key += '\n' + f;
        auto found = includes_.find(key);
        if (found == includes_.end()) {
            std::optional<std::string> text =
                options_.read_include ? options_.read_include(std::string(name), folders)
                                      : read_include_from_disk(std::string(name), folders);
            std::shared_ptr<Line_list> lines;
            if (text) {
                lines = std::make_shared<Line_list>();
                lines->text = std::move(*text);
                lines->lines = split_line_views(lines->text);
            }
            found = includes_.emplace(key, std::move(lines)).first;
        }
        if (!found->second) {
            error("cannot find include file: " + std::string(name));
            return;
        }
        Frame frame;
        frame.lines = found->second;
        frame.top_line = line_;
        frames_.push_back(std::move(frame));
    }

    // ---- debug records ----
    void debug_directive(Directive word, std::string_view operands) {
        Debug_record& d = debug_.record;
        auto number = [&](std::string_view text) -> std::int64_t {
            const Evaluation e = evaluate(text);
            return e.ok() && e.value.kind != Value::Kind::unknown ? e.value.number : 0;
        };
        if (word == Directive::def) {
            debug_.open = true;
            d = Debug_record{};
            d.name = std::string(trimmed(operands));
        } else if (word == Directive::endef) {
            // Moved out: nothing reads the record again before the next .def sets it anew.
            if (debug_.open && pass_ == 2) debug_records_.push_back(std::move(d));
            debug_.open = false;
        } else if (!debug_.open) {
            return; // .line and the like outside a record say nothing this object keeps
        } else if (word == Directive::val) {
            const Evaluation e = evaluate(operands);
            if (e.ok() && e.value.kind != Value::Kind::unknown) {
                d.value = static_cast<std::int32_t>(e.value.number);
                d.section = e.value.kind == Value::Kind::section_relative ? e.value.section : -1;
            }
        } else if (word == Directive::scl) {
            d.storage_class = static_cast<std::int32_t>(number(operands));
        } else if (word == Directive::type) {
            d.type = static_cast<std::uint32_t>(number(operands));
        } else if (word == Directive::size) {
            d.size = static_cast<std::uint32_t>(number(operands));
        } else if (word == Directive::line) {
            d.line = static_cast<std::uint32_t>(number(operands));
        } else if (word == Directive::dim) {
            d.dimensions.clear();
            for (std::string_view dim : split_top_level(operands))
                d.dimensions.push_back(static_cast<std::uint32_t>(number(dim)));
        }
    }

    // ---- statements ----
    // d: the directive the word names; nullptr for a word that names none.
    void directive(const Directive_name* d, std::string_view first, std::string_view operands) {
        if (d == nullptr) return error("unknown directive: " + lowered(first));
        switch (d->directive) {
        case Directive::section: return section_directive(operands);
        case Directive::text: return open_section(".text", Section_type::code, std::nullopt, 1);
        case Directive::data: return open_section(".data", Section_type::data, std::nullopt, 1);
        case Directive::bss: return open_section(".bss", Section_type::bss, std::nullopt, 1);
        case Directive::global: return symbol_list(operands, true);
        case Directive::extern_: return symbol_list(operands, false);
        case Directive::equate: return equate_directive(operands, std::string(d->name));
        case Directive::byte: return data_directive(Datum::byte, operands, std::string(d->name));
        case Directive::word: return data_directive(Datum::word, operands, std::string(d->name));
        case Directive::long_word:
            return data_directive(Datum::long_word, operands, std::string(d->name));
        case Directive::pword: return data_directive(Datum::pword, operands, std::string(d->name));
        case Directive::pbyte: return data_directive(Datum::pbyte, operands, std::string(d->name));
        case Directive::ascii: return string_directive(operands, false);
        case Directive::asciz: return string_directive(operands, true);
        case Directive::space: return space_directive(operands, std::string(d->name));
        case Directive::align: return align_directive(operands, false);
        case Directive::palign: return align_directive(operands, true);
        case Directive::org: return org_directive(operands);
        case Directive::macro: return start_macro(operands);
        case Directive::endm: return error(".endm without .macro");
        case Directive::exitm: return exit_macro();
        case Directive::include: return include(operands);
        case Directive::error: return error_directive(operands);
        case Directive::end: ended_ = true; return;
        case Directive::list: ++list_level_; return;
        case Directive::nolist: --list_level_; return;
        case Directive::file: return file_directive(operands);
        case Directive::def:
        case Directive::endef:
        case Directive::val:
        case Directive::scl:
        case Directive::type:
        case Directive::dim:
        case Directive::size:
        case Directive::line:
        case Directive::tag:
        case Directive::ln: return debug_directive(d->directive, operands);
        case Directive::if_:
        case Directive::ifdef:
        case Directive::ifndef:
        case Directive::ifnotdef:
        case Directive::elseif:
        case Directive::else_:
        case Directive::endif: break; // process_line() takes them before the statement
        }
        error("unknown directive: " + std::string(d->name));
    }

    void error_directive(std::string_view operands) {
        operands = trimmed(operands);
        std::string text, problem;
        std::size_t end = 0;
        if (!operands.empty() && operands.front() == '"' &&
            read_quoted_string(operands, text, end, problem))
            return error(text);
        error(operands.empty() ? std::string(".error directive") : std::string(operands));
    }

    void file_directive(std::string_view operands) {
        operands = trimmed(operands);
        std::string name, problem;
        std::size_t end = 0;
        if (operands.empty() || operands.front() != '"' ||
            !read_quoted_string(operands, name, end, problem))
            name = std::string(operands);
        source_file_ = name;
        file_folder_ = folder_of(native_separators(name));
    }

    // text: the statement without its comment. first and after: the first word after its
    // labels and the text after that word, d the directive the word names (process_line()
    // found them with split_statement(), so the line is not read twice; labelled: it found
    // labels before the word).
    void statement(std::string_view text, std::string_view first, std::string_view after,
                   const Directive_name* d, bool labelled) {
        // Labels, as many as lead the line: the text before the first word, which holds blanks
        // only when it has none.
        const std::string_view before =
            text.substr(0, static_cast<std::size_t>(first.data() - text.data()));
        std::string_view labels = labelled ? trimmed(before) : std::string_view();
        for (;;) {
            std::size_t i = 0;
            while (i < labels.size() && is_symbol_char(labels[i])) ++i;
            if (i == 0 || i >= labels.size() || labels[i] != ':') break;
            const std::string_view name = labels.substr(0, i);
            bool numeric = true;
            for (char c : name) numeric = numeric && is_digit(c);
            if (!numeric && is_digit(name.front())) {
                error("bad label: " + std::string(name));
            } else if (name != ".") {
                define_label(name);
            }
            labels = trimmed(labels.substr(i + 1));
        }
        const std::string_view rest(first.data(), first.size() + after.size());
        if (rest.empty()) return;
        if (rest.front() == '#') {
            const std::string word = lowered(rest.substr(0, 8));
            if (word == "#include" &&
                (rest.size() == 8 || is_blank_line_break_or_form_feed(rest[8]) || rest[8] == '"' ||
                 rest[8] == '<'))
                include(rest.substr(8));
            return; // any other '#' line is a comment
        }
        if (first.empty()) {
            error("bad statement: " + std::string(rest));
            return;
        }
        const std::string_view after_trimmed = trimmed(after);
        if (!after_trimmed.empty() && after_trimmed.front() == '=' &&
            (after_trimmed.size() < 2 || after_trimmed[1] != '=')) {
            assign(first, after_trimmed.substr(1));
            return;
        }
        if (first.front() == '.' && first != ".") {
            directive(d, first, after);
            return;
        }
        if (equal_nocase(first, "local")) {
            if (!inside_macro()) error("local outside a macro");
            return;
        }
        if (!macros_.empty()) {
            if (const auto macro = macros_.find(lowered(first)); macro != macros_.end()) {
                expand_macro(macro->first, macro->second, after);
                return;
            }
        }
        // The mnemonic runs to the first blank or comma ("Swap.b,W0"): the first word's symbol
        // characters are neither.
        std::size_t m = first.size();
        while (m < rest.size() && !is_blank_line_break_or_form_feed(rest[m]) && rest[m] != ',') ++m;
        if (in_main_) main_splits_[main_index_].mnemonic_size = static_cast<std::uint32_t>(m);
        assemble_instruction(rest.substr(0, m), rest.substr(m));
    }

    void process_line(std::string_view raw, bool listable) {
        if (recording_) {
            record_macro_line(raw);
            list_source(raw, listable, -1, 0, 0);
            return;
        }
        std::string_view text, word_text, operands;
        const Directive_name* d = nullptr;
        bool labelled = false;
        // A main source line is read once: the second pass takes what the first found.
        Line_split* kept = in_main_ ? &main_splits_[main_index_] : nullptr;
        if (kept != nullptr && kept->known) {
            // The sizes were read from this very line.
            text = std::string_view(raw.data(), kept->text_size);
            word_text = std::string_view(text.data() + kept->word_at, kept->word_size);
            operands = std::string_view(word_text.data() + kept->word_size, kept->operands_size);
            labelled = kept->labelled;
            d = kept->directive;
        } else {
            text = strip_comment(raw, kept != nullptr ? main_end_ : nullptr);
            const Statement_split split = split_statement(text);
            word_text = split.word;
            operands = split.after;
            labelled = split.labelled;
            d = !word_text.empty() && word_text.front() == '.' ? directive_named(word_text)
                                                                : nullptr;
            if (kept != nullptr) {
                kept->known = true;
                kept->text_size = static_cast<std::uint32_t>(text.size());
                kept->word_at = static_cast<std::uint32_t>(word_text.data() - text.data());
                kept->word_size = static_cast<std::uint32_t>(word_text.size());
                kept->operands_size = static_cast<std::uint32_t>(operands.size());
                kept->labelled = labelled;
                kept->directive = d;
            }
        }
        if (is_conditional(d)) {
            conditional_directive(d->directive, operands);
            if (active() || options_.list_false_conditionals) list_source(raw, listable, -1, 0, 0);
            return;
        }
        if (!active()) {
            if (options_.list_false_conditionals) list_source(raw, listable, -1, 0, 0);
            return;
        }
        const int before_section = current_;
        const Section_state& s = section();
        const std::size_t start =
            s.code() ? (s.partial != 0 ? s.words.size() - 1 : s.words.size()) : s.bytes.size();
        const std::uint32_t address = s.location();
        if (kept != nullptr && kept->mnemonic_size != 0 && !labelled && macros_.empty()) {
            // An instruction alone on its line, as the first pass found it: what statement()
            // would find again.
            const std::string_view rest(word_text.data(), word_text.size() + operands.size());
            assemble_instruction(rest.substr(0, kept->mnemonic_size),
                                 rest.substr(kept->mnemonic_size));
        } else {
            statement(text, word_text, operands, d, labelled);
        }
        list_source(raw, listable, before_section, start, address);
    }

    // ---- listing ----
    void list_line(int line, bool has_address, std::uint32_t address, bool code,
                   std::span<const std::uint8_t> bytes, int width, std::string_view source) {
        // The line's room as the listing lays it out, and the CR LF.
        char* const room = listing_room(listing_line_room(line, width, source.size()) + 2);
        const std::size_t size =
            lay_out_listing_line(room, line, has_address, address, code, bytes, width, source);
        room[size] = '\r';
        room[size + 1] = '\n';
        listing_used_ += size + 2;
    }

    void list_source(std::string_view raw, bool listable, int section_before, std::size_t start,
                     std::uint32_t address) {
        if (pass_ != 2 || !options_.listing || !listable || list_level_ < 0) return;
        const int width = options_.listing_lhs_width < 1 ? 4 : options_.listing_lhs_width;
        if (section_before < 0 || section_before != current_) {
            list_line(line_, false, 0, false, {}, width, raw);
            return;
        }
        const Section_state& s = sections_[static_cast<std::size_t>(section_before)];
        if (s.code()) {
            const std::size_t end = s.words.size();
            if (start >= end) {
                list_line(line_, false, 0, true, {}, width, raw);
                return;
            }
            for (std::size_t i = start; i < end; ++i) {
                const std::uint32_t w = s.words[i];
                const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(w),
                                               static_cast<std::uint8_t>(w >> 8),
                                               static_cast<std::uint8_t>(w >> 16)};
                list_line(line_, true, static_cast<std::uint32_t>(i * 2), true, bytes, width,
                          i == start ? raw : "");
            }
            return;
        }
        const std::size_t end = s.bytes.size();
        if (start >= end) {
            list_line(line_, false, 0, false, {}, width, raw);
            return;
        }
        (void)address;
        for (std::size_t i = start; i < end; i += static_cast<std::size_t>(width)) {
            const std::size_t n = std::min(end - i, static_cast<std::size_t>(width));
            list_line(line_, true, static_cast<std::uint32_t>(i), false,
                      std::span<const std::uint8_t>(s.bytes.data() + i, n), width,
                      i == start ? raw : "");
        }
    }

    static bool hidden(const Symbol_entry& s) { return s.name.rfind(".L", 0) == 0 && !s.global; }

    void list_symbols() {
        listing_piece() += "\r\n";
        listing_piece() += listing_symbols_heading;
        listing_piece() += "\r\n";
        const std::string file = file_name_of(options_.source_name);
        for (const Section_state& s : sections_) {
            std::string& out = listing_piece();
            append_listing_symbol_line(out, "", 0, s.name, 0, s.name);
            out += "\r\n";
        }
        for (const Symbol_entry* s : symbols_in_order()) {
            std::string& out = listing_piece();
            if (s->value.kind == Value::Kind::absolute)
                append_listing_symbol_line(out, "", 0, "*ABS*",
                                           static_cast<std::uint32_t>(s->value.number), s->name);
            else if (s->value.kind == Value::Kind::section_relative)
                append_listing_symbol_line(
                    out, file, s->line, sections_[static_cast<std::size_t>(s->value.section)].name,
                    static_cast<std::uint32_t>(s->value.number), s->name);
            else
                continue;
            out += "\r\n";
        }
        listing_piece() += listing_undefined_heading;
        listing_piece() += "\r\n";
        for (const Symbol_entry& s : symbols_)
            if (s.defined_pass == 0 && (s.relocated || s.global || s.external)) {
                std::string& out = listing_piece();
                out += s.name;
                out += "\r\n";
            }
    }

    std::vector<const Symbol_entry*> symbols_in_order() const {
        std::vector<const Symbol_entry*> ordered(static_cast<std::size_t>(definition_order_),
                                                 nullptr);
        for (const Symbol_entry& s : symbols_)
            if (s.defined_pass > 0 && s.order >= 0 && !hidden(s))
                ordered[static_cast<std::size_t>(s.order)] = &s;
        std::erase(ordered, nullptr);
        return ordered;
    }

    // ---- passes ----
    void run_pass(int pass) {
        pass_ = pass;
        for (Section_state& s : sections_) s.clear();
        if (sections_.empty()) open_section(".text", Section_type::code, std::nullopt, 1);
        current_ = 0;
        unique_sections_ = 0;
        for (auto& [number, count] : local_counts_) count = 0;
        macros_.clear();
        recording_ = false;
        expansions_ = 0;
        expanded_lines_ = 0;
        expanded_bytes_ = 0;
        stopped_ = false;
        local_names_ = 0;
        conditionals_.clear();
        frames_.clear();
        ended_ = false;
        instruction_count_ = 0;
        file_folder_.clear();
        debug_ = Debug_state{};
        list_level_ = 0;


        Frame main;
        main.lines = main_lines_;
        frames_.push_back(main);
        while (!ended_ && !frames_.empty()) {
            Frame& top = frames_.back();
            if (top.next >= top.lines->lines.size()) {
                frames_.pop_back();
                continue;
            }
            const std::size_t index = top.next++;
            const bool in_main = frames_.size() == 1;
            in_main_ = in_main;
            main_index_ = index;
            const bool listable = in_main || !top.is_macro || options_.list_macro_expansions;
            line_ = in_main ? static_cast<int>(index) + 1 : top.top_line;
            const std::string_view line = top.lines->lines[index];
            if (in_main) {
                process_line(line, listable); // main_lines_ holds the main source's lines
            } else {
                // The line outlives a frame that .exitm or an include pops.
                const auto keep = top.lines;
                process_line(line, listable);
            }
        }
        if (stopped_) return;
        if (recording_) error("missing .endm");
        if (!conditionals_.empty()) error("missing .endif");
    }

    void stop_pass() {
        stopped_ = true;
        ended_ = true;
    }

    // ---- the object ----
    void build_object(Object& object) {
        object.device = options_.device;
        object.family = static_cast<std::uint8_t>(options_.family);
        object.source_file = source_file_;
        object.debug_records = std::move(debug_records_);
        object.symbols.reserve(sections_.size() + symbols_.size() + 1);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const Section_state& s = sections_[i];
            Section out;
            out.name = s.name;
            out.type = s.type;
            out.absolute = s.absolute;
            out.address = s.address;
            out.alignment = s.alignment;
            if (s.code()) {
                out.size = static_cast<std::uint32_t>(s.words.size() * 2);
                // Four bytes a word, the last one zero, laid out in place.
                out.data.resize(s.words.size() * 4);
                std::uint8_t* at = out.data.data();
                for (std::uint32_t w : s.words) {
                    at[0] = static_cast<std::uint8_t>(w);
                    at[1] = static_cast<std::uint8_t>(w >> 8);
                    at[2] = static_cast<std::uint8_t>(w >> 16);
                    at += 4;
                }
            } else if (s.type == Section_type::bss) {
                out.size = s.bss_size;
            } else {
                out.size = static_cast<std::uint32_t>(s.bytes.size());
                out.data = s.bytes;
            }
            object.sections.push_back(std::move(out));
            Symbol sym;
            sym.name = s.name;
            sym.kind = Symbol_kind::section;
            sym.section = static_cast<std::int32_t>(i);
            object.symbols.push_back(std::move(sym));
        }
        for (const Symbol_entry* s : symbols_in_order()) {
            Symbol sym;
            sym.name = s->name;
            sym.global = s->global;
            sym.line = static_cast<std::uint32_t>(s->line);
            if (s->value.kind == Value::Kind::absolute) {
                sym.kind = Symbol_kind::absolute;
            } else if (s->value.kind == Value::Kind::section_relative) {
                sym.kind = Symbol_kind::defined;
                sym.section = s->value.section;
            } else {
                continue; // an alias of an external: its relocations name the external
            }
            sym.value = static_cast<std::uint32_t>(s->value.number);
            symbols_[s->index].object_index =
                static_cast<int>(object.symbols.size());
            object.symbols.push_back(std::move(sym));
        }
        for (Symbol_entry& s : symbols_) {
            if (s.defined_pass != 0 || !(s.relocated || s.global || s.external)) continue;
            Symbol sym;
            sym.name = s.name;
            sym.kind = Symbol_kind::undefined;
            sym.global = true;
            sym.line = static_cast<std::uint32_t>(s.line);
            s.object_index = static_cast<int>(object.symbols.size());
            object.symbols.push_back(std::move(sym));
        }
        int abs_symbol = -1;
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            for (const auto& p : sections_[i].relocations) {
                Relocation r;
                r.type = p.type;
                r.op = p.op;
                r.offset = p.offset;
                r.line = static_cast<std::uint32_t>(p.line);
                r.addend = static_cast<std::int32_t>(p.target.number);
                if (p.target.kind == Value::Kind::section_relative) {
                    r.symbol = static_cast<std::uint32_t>(p.target.section);
                } else if (p.target.kind == Value::Kind::absolute) {
                    if (abs_symbol < 0) abs_symbol = add_abs_symbol(object);
                    r.symbol = static_cast<std::uint32_t>(abs_symbol);
                } else {
                    r.symbol = static_cast<std::uint32_t>(
                        symbols_[static_cast<std::size_t>(p.target.symbol)].object_index);
                }
                object.sections[i].relocations.push_back(r);
            }
        }
    }

    static int add_abs_symbol(Object& object) {
        Symbol sym;
        sym.name = std::string(abs_symbol_name);
        sym.kind = Symbol_kind::absolute;
        object.symbols.push_back(std::move(sym));
        return static_cast<int>(object.symbols.size() - 1);
    }
};

} // namespace

Assembly assemble(std::string_view source, const Assembler_options& options) {
    return Assembler(source, options).run();
}

std::string error_line(const std::string& source_name, const Assembler_error& error) {
    return source_name + ":" + std::to_string(error.line) + ": Error: " + error.text;
}

std::optional<std::string> read_include_from_disk(const std::string& name,
                                                  const std::vector<std::string>& folders) {
    const std::string wanted = native_separators(name);
    for (const std::string& folder : folders) {
        const std::string path = find_file_nocase(folder, wanted);
        if (path.empty()) continue;
        std::ifstream in(path, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    return std::nullopt;
}

} // namespace coff
