#pragma once
// What a generator member is: its operation, its sign and the kinds of its left operand, its
// right operand and its destination. The registry finds members by this key; the given name
// ("SADD__BT__NM__WD", "cmpgt_float_double", "get_array_ByteArray_WordIndex_Byteout") is the
// key written out, for the commented output and the messages.

#include "compiler/emit/Operand_kind.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum class Generator_operation : std::uint8_t {
    none,
    add,
    sub,
    mul,
    div,
    mod,
    mulhigh,
    mulmid,
    bitwise_and,
    bitwise_or,
    bitwise_xor,
    shl,
    shr,
    rev,
    dig,
    // A jump when the relation holds (or fails, by the arguments' mode).
    cmpeq,
    cmpne,
    cmpgt,
    cmpge,
    cmplt,
    cmple,
    // The relation's truth as a value.
    bool_cmpeq,
    bool_cmpne,
    bool_cmpgt,
    bool_cmpge,
    bool_cmplt,
    bool_cmple,
    // An array element: loaded (left the array's, right the index's, destination the result's
    // kind) or stored (left the value's, right the array's, destination the index's kind).
    get_array,
    put_array,
};

// How the name writes the key: the families spell the same kind of key differently, so the
// spelling is kept beside the key to give back the name, but it is no part of what the member is.
enum class Member_spelling : std::uint8_t {
    upper, // "SCMPGT__BT__WD__DS", "BOOL_CMPEQ__BT__BT", "ADD__BT__NM__WD"
    lower, // "scmpgt__BT__FL__DS", "bool_scmpeq__BT__BT"
    words, // "scmpgt_float_double": a jump, or with "bool_" a value
};

struct Member_key {
    Generator_operation operation = Generator_operation::none;
    bool is_signed = false;
    Operand_kind left = Operand_kind::none;
    Operand_kind right = Operand_kind::none;
    Operand_kind dest = Operand_kind::none;
    Member_spelling spelling = Member_spelling::upper;

    constexpr bool operator==(const Member_key& other) const {
        return operation == other.operation && is_signed == other.is_signed && left == other.left &&
               right == other.right && dest == other.dest;
    }
    // The key in one number, for the registry's index.
    constexpr std::uint32_t packed() const {
        return static_cast<std::uint32_t>(operation) << 16 |
               static_cast<std::uint32_t>(is_signed) << 15 |
               static_cast<std::uint32_t>(left) << 10 | static_cast<std::uint32_t>(right) << 5 |
               static_cast<std::uint32_t>(dest);
    }
};

namespace member_key_detail {

struct Operation_word {
    Generator_operation operation;
    std::string_view upper; // the word in upper case; the lower spellings lower it
    bool signs;             // whether an "S" before it makes the signed operation
};

inline constexpr Operation_word operation_words[] = {
    {Generator_operation::add, "ADD", true},
    {Generator_operation::sub, "SUB", true},
    {Generator_operation::mul, "MUL", true},
    {Generator_operation::div, "DIV", true},
    {Generator_operation::mod, "MOD", true},
    {Generator_operation::mulhigh, "MULHIGH", false},
    {Generator_operation::mulmid, "MULMID", false},
    {Generator_operation::bitwise_and, "AND", false},
    {Generator_operation::bitwise_or, "OR", false},
    {Generator_operation::bitwise_xor, "XOR", false},
    {Generator_operation::shl, "SHL", true},
    {Generator_operation::shr, "SHR", true},
    {Generator_operation::rev, "REV", false},
    {Generator_operation::dig, "DIG", false},
    {Generator_operation::cmpeq, "CMPEQ", true},
    {Generator_operation::cmpne, "CMPNE", true},
    {Generator_operation::cmpgt, "CMPGT", true},
    {Generator_operation::cmpge, "CMPGE", true},
    {Generator_operation::cmplt, "CMPLT", true},
    {Generator_operation::cmple, "CMPLE", true},
};

constexpr bool is_comparison(Generator_operation operation) {
    return operation >= Generator_operation::cmpeq && operation <= Generator_operation::cmple;
}

constexpr Generator_operation as_value(Generator_operation jump) {
    return static_cast<Generator_operation>(static_cast<int>(jump) -
                                            static_cast<int>(Generator_operation::cmpeq) +
                                            static_cast<int>(Generator_operation::bool_cmpeq));
}

constexpr Generator_operation as_jump(Generator_operation value) {
    return static_cast<Generator_operation>(static_cast<int>(value) -
                                            static_cast<int>(Generator_operation::bool_cmpeq) +
                                            static_cast<int>(Generator_operation::cmpeq));
}

constexpr bool is_value_comparison(Generator_operation operation) {
    return operation >= Generator_operation::bool_cmpeq &&
           operation <= Generator_operation::bool_cmple;
}

constexpr char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether text is word in upper case, or (lower) in lower case.
constexpr bool spelled(std::string_view text, std::string_view word, bool lower) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != (lower ? lowered(word[i]) : word[i])) return false;
    return true;
}

struct Kind_word {
    Operand_kind kind;
    std::string_view word;
};

// The kinds' words in the word spelling, and capitalised in the array members' names.
inline constexpr Kind_word kind_words[] = {
    {Operand_kind::B, "byte"}, {Operand_kind::W, "word"},   {Operand_kind::D, "dword"},
    {Operand_kind::T, "bit"},  {Operand_kind::F, "float"},  {Operand_kind::X, "double"},
    {Operand_kind::C, "num"},  {Operand_kind::Z, "string"}, {Operand_kind::L, "label"},
    {Operand_kind::K, "code"},
};

inline constexpr Kind_word array_words[] = {
    {Operand_kind::B, "Byte"},  {Operand_kind::W, "Word"}, {Operand_kind::D, "Dword"},
    {Operand_kind::F, "Float"}, {Operand_kind::T, "Bit"},  {Operand_kind::C, "Num"},
    {Operand_kind::A, "WREG0"},
};

inline constexpr Operand_kind abbreviated_kinds[] = {
    Operand_kind::B, Operand_kind::W, Operand_kind::D, Operand_kind::T, Operand_kind::F,
    Operand_kind::X, Operand_kind::C, Operand_kind::A, Operand_kind::J,
};

template <std::size_t N>
constexpr std::optional<Operand_kind> kind_of(const Kind_word (&words)[N], std::string_view word) {
    for (const Kind_word& entry : words)
        if (entry.word == word) return entry.kind;
    return std::nullopt;
}

template <std::size_t N>
constexpr std::string_view word_of(const Kind_word (&words)[N], Operand_kind kind) {
    for (const Kind_word& entry : words)
        if (entry.kind == kind) return entry.word;
    return {};
}

constexpr std::optional<Operand_kind> kind_of_abbreviation(std::string_view text) {
    for (const Operand_kind kind : abbreviated_kinds)
        if (kind_abbreviation(kind) == text) return kind;
    return std::nullopt;
}

// Takes `word` off the front of `text`; false when it is not there.
constexpr bool take(std::string_view& text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return false;
    text.remove_prefix(word.size());
    return true;
}

// An array member's kind: a capitalised word and its suffix ("ByteArray", "NumIndex").
constexpr std::optional<Operand_kind> take_array_kind(std::string_view& text,
                                                      std::string_view suffix) {
    for (const Kind_word& entry : array_words) {
        std::string_view rest = text;
        if (take(rest, entry.word) && take(rest, suffix)) {
            text = rest;
            return entry.kind;
        }
    }
    return std::nullopt;
}

constexpr std::optional<Member_key> parse_array_member(std::string_view text) {
    Member_key key;
    key.operation = Generator_operation::get_array;
    if (take(text, "get_array_")) {
        const auto array = take_array_kind(text, "Array_");
        const auto index = array ? take_array_kind(text, "Index_") : std::nullopt;
        const auto out = index ? take_array_kind(text, "out") : std::nullopt;
        if (!out || !text.empty()) return std::nullopt;
        key.left = *array;
        key.right = *index;
        key.dest = *out;
        return key;
    }
    key.operation = Generator_operation::put_array;
    if (!take(text, "put_array_")) return std::nullopt;
    const auto value = take_array_kind(text, "in_");
    const auto array = value ? take_array_kind(text, "Array_") : std::nullopt;
    const auto index = array ? take_array_kind(text, "Index") : std::nullopt;
    if (!index || !text.empty()) return std::nullopt;
    key.left = *value;
    key.right = *array;
    key.dest = *index;
    return key;
}

// The operation word at the front of text, in the case `lower` gives, with its sign.
constexpr bool take_operation(std::string_view& text, bool lower, Member_key& key) {
    const std::size_t end = text.find('_');
    const std::string_view word = text.substr(0, end);
    for (const Operation_word& entry : operation_words) {
        if (lower && !is_comparison(entry.operation)) continue;
        const bool plain = spelled(word, entry.upper, lower);
        const bool signed_word = entry.signs && word.size() == entry.upper.size() + 1 &&
                                 word[0] == (lower ? 's' : 'S') &&
                                 spelled(word.substr(1), entry.upper, lower);
        if (!plain && !signed_word) continue;
        key.operation = entry.operation;
        key.is_signed = signed_word;
        text.remove_prefix(word.size());
        return true;
    }
    return false;
}

// "__BT__NM__WD" into the kinds; `count` of them.
constexpr bool take_abbreviations(std::string_view& text, int count, Member_key& key) {
    Operand_kind* const kinds[] = {&key.left, &key.right, &key.dest};
    for (int i = 0; i < count; ++i) {
        if (!take(text, "__") || text.size() < 2) return false;
        const auto kind = kind_of_abbreviation(text.substr(0, 2));
        if (!kind) return false;
        *kinds[i] = *kind;
        text.remove_prefix(2);
    }
    return text.empty();
}

constexpr std::optional<Member_key> parse_member_key(std::string_view text) {
    if (text.starts_with("get_array_") || text.starts_with("put_array_"))
        return parse_array_member(text);
    Member_key key;
    const bool lower = !text.empty() && text[0] >= 'a' && text[0] <= 'z';
    key.spelling = lower ? Member_spelling::lower : Member_spelling::upper;
    const bool value = take(text, lower ? "bool_" : "BOOL_");
    if (!take_operation(text, lower, key)) return std::nullopt;
    if (value) {
        if (!is_comparison(key.operation)) return std::nullopt;
        key.operation = as_value(key.operation);
    }
    if (lower && text.size() > 1 && text[0] == '_' && text[1] != '_') {
        // The word spelling: two operands; a jump's destination is its label.
        key.spelling = Member_spelling::words;
        text.remove_prefix(1);
        const std::size_t between = text.find('_');
        if (between == std::string_view::npos) return std::nullopt;
        const auto left = kind_of(kind_words, text.substr(0, between));
        const auto right = kind_of(kind_words, text.substr(between + 1));
        if (!left || !right) return std::nullopt;
        key.left = *left;
        key.right = *right;
        key.dest = value ? Operand_kind::none : Operand_kind::J;
        return key;
    }
    // A value comparison names two operands or three; the others always three.
    std::string_view two = text;
    if (value && take_abbreviations(two, 2, key)) return key;
    key.left = key.right = key.dest = Operand_kind::none;
    if (!take_abbreviations(text, 3, key)) return std::nullopt;
    return key;
}

} // namespace member_key_detail

// The key a name writes; none for a text that names no member's form.
constexpr std::optional<Member_key> parse_member_key(std::string_view text) {
    return member_key_detail::parse_member_key(text);
}

// The name of the key, as its spelling writes it.
std::string member_text(const Member_key& key);

// A member's given name and its key, made once from the name where the name is written in a
// table. The tables are constant, so their keys are made by the compiler. A text of no
// member's form (a table's pattern, the empty name) has no key, and the registry refuses it.
struct Member_name {
    std::string_view text;
    Member_key key;

    constexpr Member_name() = default;
    constexpr Member_name(std::string_view name) : text(name), key(key_of(name)) {}
    constexpr Member_name(const char* name) : Member_name(std::string_view(name)) {}

    constexpr bool empty() const { return text.empty(); }
    // The name where a text is shown (the commented output, a message).
    constexpr operator std::string_view() const { return text; }
    constexpr std::size_t size() const { return text.size(); }
    constexpr std::string_view substr(std::size_t from,
                                      std::size_t count = std::string_view::npos) const {
        return text.substr(from, count);
    }
    constexpr std::size_t find(std::string_view part, std::size_t from = 0) const {
        return text.find(part, from);
    }
    constexpr bool starts_with(std::string_view part) const { return text.starts_with(part); }
    constexpr bool ends_with(std::string_view part) const { return text.ends_with(part); }
    friend constexpr bool operator==(const Member_name& name, const Member_name& other) {
        return name.text == other.text;
    }
    friend constexpr bool operator==(const Member_name& name, std::string_view other) {
        return name.text == other;
    }
    friend constexpr bool operator==(const Member_name& name, const char* other) {
        return name.text == std::string_view(other);
    }
    friend bool operator==(const Member_name& name, const std::string& other) {
        return name.text == other;
    }

  private:
    static constexpr Member_key key_of(std::string_view name) {
        return parse_member_key(name).value_or(Member_key{});
    }
};

std::ostream& operator<<(std::ostream& out, const Member_name& name);

// The key of a member written by its name in code; in a constant, a name of no member's form
// does not compile. (Not consteval: clang 14 gives an immediate call's result wrongly outside a
// constant.)
constexpr Member_key member_key(const char* name) {
    const std::optional<Member_key> key = parse_member_key(name);
    if (!key) throw std::logic_error("not a member's name");
    return *key;
}
