#include "compiler/backend/Name_case_restorer.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

bool is_asm_word_start(char c) {
    return is_ascii_alnum(c) || c == '_';
}

bool is_asm_word_char(char c) {
    return is_asm_word_start(c) || c == '#' || c == '@';
}

// The position after the double-quoted span that opens at pos, by the rule the program text
// was lower-cased with: a backslash takes the next character (a quote among them) into the
// span, and a span left open runs to the end of the line.
std::size_t end_of_quoted_span(std::string_view line, std::size_t pos) {
    std::size_t i = pos + 1;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size())
            i += 2;
        else if (c == '"')
            return i + 1;
        else
            ++i;
    }
    return line.size();
}

// From pos: the position of the next ASCII letter, digit or '_' outside a double-quoted span,
// or the line's length when there is none.
std::size_t next_word_start(std::string_view line, std::size_t pos) {
    while (pos < line.size()) {
        const char c = line[pos];
        if (c == '"') {
            // Quoted text keeps its letters as written: it holds no words for this pass.
            pos = end_of_quoted_span(line, pos);
            continue;
        }
        if (c == '\'') {
            // A character constant ('z or 'z') is a value, not a word: respelling changes it.
            pos += pos + 2 < line.size() && line[pos + 2] == '\'' ? 3 : 2;
            continue;
        }
        if (is_asm_word_start(c)) return pos;
        ++pos;
    }
    return line.size();
}

// The letters of a word of up to eight characters, folded to lower case, packed in a number:
// no word character is NUL, so the number tells every such word apart.
std::uint64_t packed_word_key(std::uint64_t key, char c) {
    return key << 8 | static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

// The spellings of the words of up to eight characters met so far in one pass. Most of the
// text's words are a few mnemonics, registers and names met again and again: a word met before
// is found by its packed letters in a small table instead of being hashed and looked up among
// the names again. The names do not change while the pass runs.
class Short_word_spellings {
  public:
    explicit Short_word_spellings(const NameSpellings& names) : names_(names), slots_(slot_count) {}

    // The spelling of word, whose packed letters are key when it has at most eight.
    const std::string* find(std::string_view word, std::uint64_t key) {
        if (word.size() > 8) return names_.find(word);
        Slot& slot = slots_[(key * 0x9E3779B97F4A7C15ull) >> (64 - slot_bits)];
        if (slot.key != key) slot = Slot{key, names_.find(word)};
        return slot.spelling;
    }

  private:
    static constexpr int slot_bits = 10;
    static constexpr std::size_t slot_count = std::size_t{1} << slot_bits;
    struct Slot {
        std::uint64_t key = 0; // 0: empty, as no word packs to it
        const std::string* spelling = nullptr;
    };
    const NameSpellings& names_;
    std::vector<Slot> slots_;
};

// The words are read and respelled in the line itself: a spelling equal to the word but for
// case has its length, so later positions hold, and case changes no word's or span's bounds.
void respell_names(std::string& line, Short_word_spellings& spellings) {
    char* const text = line.data();
    const std::size_t size = line.size();
    for (std::size_t start = next_word_start(line, 0); start < size;) {
        std::size_t end = start;
        std::uint64_t key = 0;
        for (; end < size && is_asm_word_char(text[end]); ++end)
            if (end - start < 8) key = packed_word_key(key, text[end]);
        const std::size_t length = end - start;
        const std::string* spelling = spellings.find(std::string_view(text + start, length), key);
        if (spelling != nullptr && spelling->size() == length)
            spelling->copy(text + start, length);
        start = next_word_start(line, end);
    }
}

} // namespace

std::string lookup_name_spelling(const std::string& word) {
    const std::string* spelling = declared_names.find(word);
    return spelling != nullptr ? *spelling : std::string();
}

int restore_name_case() {
    TextList keywords;
    if (!keywords.load_from_file(sources_folder + "keywords24.txt")) return 0;
    // Declared names are in the list already, so their spelling beats the file's.
    for (const std::string& keyword : keywords) add_to_name_list(keyword);

    Short_word_spellings spellings(declared_names);
    // Each line is trimmed and respelled where it stands, then moved up over the empty lines.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < asm_lines.size(); ++k) {
        std::string& line = asm_lines[k];
        line.resize(trailing_controls_trimmed(line).size());
        if (line.empty()) continue;
        // Comments and source markers keep their letters.
        if (line[0] != ';') respell_names(line, spellings);
        if (kept != k) asm_lines[kept] = std::move(line);
        ++kept;
    }
    asm_lines.resize(kept);
    return 1;
}
