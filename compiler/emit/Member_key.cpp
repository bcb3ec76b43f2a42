/*
 * Writes a member key back out as the name parse_member_key reads: array operations follow their
 * own pattern, the others are an operation word followed by the operand kinds.
 */
#include "compiler/emit/Member_key.h"

#include <ostream>

using namespace member_key_detail;

namespace {

std::string operation_word(Generator_operation operation, bool is_signed, bool lower) {
    const bool value = is_value_comparison(operation);
    // The table lists comparisons only as jumps, so a signed bool_cmpgt is looked up as cmpgt and
    // becomes "BOOL_SCMPGT".
    const Generator_operation word_operation = value ? as_jump(operation) : operation;
    std::string text = value ? "BOOL_" : "";
    if (is_signed) text += 'S';
    for (const Operation_word& entry : operation_words)
        if (entry.operation == word_operation) text += entry.upper;
    // Lowered last, so that the prefix and the sign letter change case too.
    if (lower)
        for (char& c : text) c = lowered(c);
    return text;
}

// A kind that array_words lacks adds an empty word, and the name then no longer parses.
std::string array_member_text(const Member_key& key) {
    if (key.operation == Generator_operation::get_array)
        return "get_array_" + std::string(word_of(array_words, key.left)) + "Array_" +
               std::string(word_of(array_words, key.right)) + "Index_" +
               std::string(word_of(array_words, key.dest)) + "out";
    return "put_array_" + std::string(word_of(array_words, key.left)) + "in_" +
           std::string(word_of(array_words, key.right)) + "Array_" +
           std::string(word_of(array_words, key.dest)) + "Index";
}

} // namespace

std::string member_text(const Member_key& key) {
    if (key.operation == Generator_operation::get_array ||
        key.operation == Generator_operation::put_array)
        return array_member_text(key);
    std::string text =
        operation_word(key.operation, key.is_signed, key.spelling != Member_spelling::upper);
    // The destination is not written; parsing restores J for a jump and none for a value.
    if (key.spelling == Member_spelling::words) {
        text += '_';
        text += word_of(kind_words, key.left);
        text += '_';
        text += word_of(kind_words, key.right);
        return text;
    }
    // A two-operand value comparison has no destination, so its name stops after two kinds.
    for (const Operand_kind kind : {key.left, key.right, key.dest}) {
        if (kind == Operand_kind::none) continue;
        text += "__";
        text += kind_abbreviation(kind);
    }
    return text;
}

std::ostream& operator<<(std::ostream& out, const Member_name& name) {
    return out << name.text;
}
