#include "compiler/backend/Name_case_restorer.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"
#include "platform/Text_list.h"
#include "platform/Text_trim.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the word scan does at a character: passes it, starts a word there (an ASCII letter,
// digit or '_'), takes it into a word but starts none ('#', '@'), or steps over a quoted span
// or a character constant.
enum Word_class : unsigned char { passed, word_start, word_inner, quote, apostrophe };

constexpr std::array<Word_class, 256> word_classes = [] {
    std::array<Word_class, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (is_ascii_alnum(ch) || ch == '_') classes[static_cast<std::size_t>(c)] = word_start;
    }
    classes[static_cast<unsigned char>('#')] = word_inner;
    classes[static_cast<unsigned char>('@')] = word_inner;
    classes[static_cast<unsigned char>('"')] = quote;
    classes[static_cast<unsigned char>('\'')] = apostrophe;
    return classes;
}();

Word_class word_class(char c) {
    return word_classes[static_cast<unsigned char>(c)];
}

// The position after the double-quoted span that opens at pos, by the rule the program text
// was lower-cased with: a backslash takes the next character (a quote among them) into the
// span, and a span left open runs to the end of the line.
std::size_t end_of_quoted_span(const char* text, std::size_t size, std::size_t pos) {
    std::size_t i = pos + 1;
    while (i < size) {
        const char c = text[i];
        if (c == '\\' && i + 1 < size)
            i += 2;
        else if (c == '"')
            return i + 1;
        else
            ++i;
    }
    return size;
}

// A word character folded as the words are told apart (an ASCII capital to its small letter,
// the others as they are), or NUL for a character that is in no word: the end of the text (a
// string's NUL after its last character) ends a word like any other such character.
constexpr std::array<char, 256> word_folds = [] {
    std::array<char, 256> folds{};
    for (int c = 0; c < 256; ++c) {
        const Word_class k = word_classes[static_cast<std::size_t>(c)];
        if (k != word_start && k != word_inner) continue;
        folds[static_cast<std::size_t>(c)] =
            static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return folds;
}();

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

// Writes the spelling over the word it spells: most words are short, and are written in two
// overlapping pieces instead of through a call.
void put_spelling(char* at, const std::string& spelling) {
    const char* const from = spelling.data();
    const std::size_t n = spelling.size();
    if (n >= 4 && n <= 8) {
        std::uint32_t head;
        std::uint32_t tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(at, &head, 4);
        std::memcpy(at + n - 4, &tail, 4);
    } else if (n >= 2 && n < 4) {
        std::uint16_t head;
        std::uint16_t tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + n - 2, 2);
        std::memcpy(at, &head, 2);
        std::memcpy(at + n - 2, &tail, 2);
    } else if (n == 1) {
        at[0] = from[0];
    } else {
        std::memcpy(at, from, n);
    }
}

// The words are read and respelled in the line itself: a spelling equal to the word but for
// case has its length, so later positions hold, and case changes no word's or span's bounds.
void respell_names(std::string& line, Short_word_spellings& spellings) {
    char* const text = line.data();
    const std::size_t size = line.size();
    std::size_t pos = 0;
    for (;;) {
        // To the next ASCII letter, digit or '_' outside a double-quoted span.
        while (pos < size) {
            const Word_class c = word_class(text[pos]);
            if (c == word_start) break;
            if (c == quote) {
                // Quoted text keeps its letters as written: it holds no words for this pass.
                pos = end_of_quoted_span(text, size, pos);
            } else if (c == apostrophe) {
                // A character constant ('z or 'z') is a value, not a word: respelling it
                // changes it.
                pos += pos + 2 < size && text[pos + 2] == '\'' ? 3 : 2;
            } else {
                ++pos;
            }
        }
        if (pos >= size) return;
        // The word's letters, folded, packed in a number: a word of up to eight characters
        // (none of them NUL) is told apart from every other by its first eight.
        const std::size_t start = pos;
        std::uint64_t key = 0;
        for (char fold; (fold = word_folds[static_cast<unsigned char>(text[pos])]) != 0; ++pos)
            key = key << 8 | static_cast<unsigned char>(fold);
        const std::size_t length = pos - start;
        const std::string* spelling = spellings.find(std::string_view(text + start, length), key);
        if (spelling != nullptr && spelling->size() == length)
            put_spelling(text + start, *spelling);
    }
}

// The lines respelled so far in one pass, each with the text it was given: most of the
// program's lines are a few hundred instructions written again and again, and a line the same
// as one met before takes that one's respelling (the words and the names are the same, so the
// spelling is) instead of being read word by word again. A line is told by all its bytes;
// the table stops taking lines once it is half full, and the lines it holds then are still
// found.
class Respelled_lines {
  public:
    // A table for the lines of text: twice as many slots as lines, up to 8192, and room for
    // every line twice, as given and respelled. A short text (a small program, mostly the
    // library's routines, which seldom repeat a line: 16 of the sample's 671) is read word by
    // word without one, as building the table would cost more than it finds.
    explicit Respelled_lines(const TextList& text) {
        if (text.size() < min_lines) return;
        in_use_ = true;
        while (slot_bits_ < 13 && (std::size_t{1} << slot_bits_) < 2 * text.size()) ++slot_bits_;
        slot_count_ = std::size_t{1} << slot_bits_;
        slots_.resize(slot_count_);
        std::size_t bytes = 0;
        for (const std::string& line : text) bytes += line.size();
        room_ = 2 * bytes;
        texts_ = std::make_unique_for_overwrite<char[]>(room_);
    }

    // Respells line, through the line met before that it equals where there is one.
    void respell(std::string& line, Short_word_spellings& spellings) {
        if (!in_use_) {
            respell_names(line, spellings);
            return;
        }
        // Held here: a write through a char pointer could be to any member, as far as the
        // compiler knows, and would make it read them again after every byte.
        const std::size_t size = line.size();
        const std::size_t mask = slot_count_ - 1;
        Slot* const slots = slots_.data();
        char* const texts = texts_.get();
        const std::uint64_t hash = hash_of(line.data(), size);
        std::size_t at = static_cast<std::size_t>(hash >> (64 - slot_bits_));
        for (;; at = (at + 1) & mask) {
            const Slot& slot = slots[at];
            if (slot.size == 0) break;
            if (slot.hash == hash && slot.size == size &&
                same_bytes(texts + slot.offset, line.data(), size)) {
                // Same length: the respelling is copied over the line as it stands.
                copy_bytes(line.data(), texts + slot.offset + size, size);
                return;
            }
        }
        // The pass only shortens lines and respells each once, so the room counted at the
        // start holds them all; a line it would not hold is still respelled.
        if (held_ > mask / 2 || room_ - texts_used_ < 2 * size) {
            respell_names(line, spellings);
            return;
        }
        const std::size_t offset = texts_used_;
        copy_bytes(texts + offset, line.data(), size);
        respell_names(line, spellings);
        copy_bytes(texts + offset + size, line.data(), size);
        texts_used_ += 2 * size;
        slots[at] = Slot{hash, offset, size};
        ++held_;
    }

  private:
    static constexpr std::size_t min_lines = 2048;
    int slot_bits_ = 6;
    std::size_t slot_count_ = 0;
    struct Slot {
        std::uint64_t hash = 0;
        std::size_t offset = 0; // the given text, then its respelling, in texts_
        std::size_t size = 0;   // 0: empty, as no respelled line is empty
    };
    std::vector<Slot> slots_;
    std::unique_ptr<char[]> texts_;
    std::size_t room_ = 0;
    std::size_t texts_used_ = 0;
    std::size_t held_ = 0;
    bool in_use_ = false;

    // The line's bytes mixed eight at a time (the last eight overlapping the ones before).
    static std::uint64_t hash_of(const char* text, std::size_t size) {
        constexpr std::uint64_t mul = 0x9E3779B97F4A7C15ull;
        std::uint64_t h = size * mul;
        std::uint64_t eight = 0;
        if (size < 8) {
            for (std::size_t i = 0; i < size; ++i)
                eight = eight << 8 | static_cast<unsigned char>(text[i]);
            h = (h ^ eight) * mul;
        } else {
            std::size_t at = 0;
            for (; at + 8 <= size; at += 8) {
                std::memcpy(&eight, text + at, 8);
                h = (h ^ eight) * mul;
                h ^= h >> 29;
            }
            if (at != size) {
                std::memcpy(&eight, text + size - 8, 8);
                h = (h ^ eight) * mul;
            }
        }
        return (h ^ (h >> 32)) * mul;
    }

    // Most lines are short: compared and copied eight bytes at a time, the last eight
    // overlapping the ones before, instead of through a call.
    static bool same_bytes(const char* a, const char* b, std::size_t size) {
        if (size < 8 || size > 32) return std::memcmp(a, b, size) == 0;
        std::uint64_t x;
        std::uint64_t y;
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            std::memcpy(&x, a + at, 8);
            std::memcpy(&y, b + at, 8);
            if (x != y) return false;
        }
        std::memcpy(&x, a + size - 8, 8);
        std::memcpy(&y, b + size - 8, 8);
        return x == y;
    }
    static void copy_bytes(char* to, const char* from, std::size_t size) {
        if (size < 8 || size > 32) {
            std::memcpy(to, from, size);
            return;
        }
        std::uint64_t x;
        std::memcpy(&x, from + size - 8, 8);
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            std::uint64_t y;
            std::memcpy(&y, from + at, 8);
            std::memcpy(to + at, &y, 8);
        }
        std::memcpy(to + size - 8, &x, 8);
    }
};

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
    Respelled_lines respelled(asm_lines);
    // Each line is trimmed and respelled where it stands, then moved up over the empty lines.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < asm_lines.size(); ++k) {
        std::string& line = asm_lines[k];
        // Most lines end in a visible character and keep their length.
        if (!line.empty() && is_blank_or_control(line.back()))
            line.resize(trailing_controls_trimmed(line).size());
        if (line.empty()) continue;
        // Comments and source markers keep their letters.
        if (line[0] != ';') respelled.respell(line, spellings);
        if (kept != k) asm_lines[kept] = std::move(line);
        ++kept;
    }
    asm_lines.resize(kept);
    return 1;
}
