#include "compiler/backend/Peephole_patterns.h"

#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/backend/Optimised_text.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view main_start_line = "korvex_main_start_:";

// A pattern would reach past the end of the text: it is not a complete program text.
struct Text_ends_early {};

// A move's operands, as views into its line: the walk changes no line before it is over.
struct Move {
    std::string_view source;
    std::string_view dest;
    // Whether each is a W register's name, read once.
    bool source_w = false;
    bool dest_w = false;
};

// The position in line just after a non-empty view into it.
std::size_t end_in(std::string_view line, std::string_view part) {
    return static_cast<std::size_t>(part.data() - line.data()) + part.size();
}

// What operand_from(line, pos) reads. The usual operand, at pos or after one space, is read
// here: it runs to a comma, a space or the end; the others are left to operand_from.
std::string_view operand_at(std::string_view line, std::size_t pos) {
    std::size_t start = pos;
    if (start < line.size() && line[start] == ' ') ++start;
    if (start >= line.size() || is_blank(line[start])) return operand_from(line, pos);
    std::size_t end = start;
    while (end < line.size() && line[end] != ',' && line[end] != ' ') ++end;
    return std::string_view(line.data() + start, end - start);
}

// "mov.w <source>,<dest>" with exactly these two operands, read as the scanner's operand
// reader reads them, in the line itself; word is the line's first word.
std::optional<Move> read_move(std::string_view line, std::string_view word) {
    if (word != "mov.w") return std::nullopt;
    const std::string_view source = operand_at(line, end_in(line, word));
    if (source.empty()) return std::nullopt;
    const std::size_t comma = end_in(line, source);
    if (comma >= line.size() || line[comma] != ',') return std::nullopt;
    const std::string_view dest = operand_at(line, comma + 1);
    if (dest.empty()) return std::nullopt;
    // A third operand after the blanks makes it no such move; most moves end at dest.
    std::size_t after = end_in(line, dest);
    while (after < line.size() && (line[after] == ' ' || line[after] == '\t')) ++after;
    if (after < line.size() && line[after] == ',') return std::nullopt;
    return Move{source, dest, is_w_register_name(source), is_w_register_name(dest)};
}

// The operand of a "cp0.w <operand>" line, whose first word is that.
std::optional<std::string> read_cp0(const std::string& line) {
    opt_load_line(line);
    if (opt_read_operand() != "cp0.w") return std::nullopt;
    return opt_read_operand();
}

bool is_literal(std::string_view op) {
    return !op.empty() && op[0] == '#';
}
bool is_indirect(std::string_view op) {
    return !op.empty() && op[0] == '[';
}
bool is_w(std::string_view op) {
    return is_w_register_name(op);
}
// The number of a W register's name ("w" and one or two digits).
int w_number(std::string_view op) {
    int number = 0;
    std::from_chars(op.data() + 1, op.data() + op.size(), number);
    return number;
}
unsigned w_bit(std::string_view op) {
    return 1u << w_number(op);
}

// The W registers that an indirect operand with ++ or -- changes.
unsigned auto_modified(std::string_view op) {
    if (!is_indirect(op) ||
        (op.find("++") == std::string::npos && op.find("--") == std::string::npos))
        return 0;
    unsigned registers = 0;
    for (std::size_t i = 0; i < op.size(); ++i) {
        if (op[i] != 'w' || (i > 0 && (is_ascii_alnum(op[i - 1]) || op[i - 1] == '_'))) continue;
        std::size_t end = i + 1;
        while (end < op.size() && is_digit(op[end])) ++end;
        const std::string_view name = op.substr(i, end - i);
        if (is_w(name)) registers |= w_bit(name);
    }
    return registers;
}

// The register-file address of a named operand (a variable, a system variable, a register).
std::optional<std::int64_t> named_address(std::string_view op) {
    if (op.empty() || is_literal(op) || is_indirect(op) || is_w(op)) return std::nullopt;
    const int index = symbol_index(to_upper_ascii(op));
    if (index < 0) return std::nullopt;
    return symbol_table[static_cast<std::size_t>(index)].address;
}

// A word of RAM: reading it back gives what was stored, which a device register need not.
std::optional<std::int64_t> ram_word_address(std::string_view op) {
    const auto address = named_address(op);
    if (!address || *address < static_cast<std::int64_t>(ram_start)) return std::nullopt;
    return address;
}

bool words_overlap(std::int64_t a, std::int64_t b) {
    return a - b < 2 && b - a < 2;
}

// What a move may change: W registers, named words, or anything (an unknown destination).
struct Writes {
    unsigned registers = 0;
    std::vector<std::int64_t> words;
    bool unknown = false;
};

Writes writes_of(const Move& move) {
    Writes writes;
    writes.registers = auto_modified(move.source) | auto_modified(move.dest);
    if (move.dest_w) {
        writes.registers |= w_bit(move.dest);
    } else if (const auto address = named_address(move.dest)) {
        if (*address >= 0 && *address < 32)
            writes.registers |= 1u << (*address / 2); // a W register by its file address
        else
            writes.words.push_back(*address);
    } else {
        writes.unknown = true;
    }
    return writes;
}

// A reload that is to become a move from the register that was stored.
struct Fold {
    std::size_t store; // "mov.w <reg>,<stored>"
    std::size_t reload;
    std::string reg;
    std::string stored;
    std::string dest; // the reload's destination
};

// A shape found at a line: its number, the lines it spans and its folds, in reload order.
struct Shape_match {
    int number;
    std::size_t length;
    std::vector<Fold> folds;
};

// The first words the walk tells apart.
enum class First_word : std::uint8_t { other, mov_w, cp0_w, retlw, return_word };

First_word first_word_kind(std::string_view word) {
    if (word == "mov.w") return First_word::mov_w;
    if (word == "cp0.w") return First_word::cp0_w;
    if (word == "retlw") return First_word::retlw;
    if (word == "return") return First_word::return_word;
    return First_word::other;
}

// What the walk reads of a line, found once: its first word, and its instruction (the word
// instruction_word_of reads), whether it has one and whether it may skip the next.
struct Line_facts {
    First_word first = First_word::other;
    bool has_instruction = false;
    bool skip = false;
};

Line_facts facts_of(const std::string& line, std::string_view first) {
    Line_facts facts;
    facts.first = first_word_kind(first);
    // A line that starts with a blank (or is empty) has the first word for its instruction,
    // unless that is a comment or a directive.
    std::string_view instruction = first;
    if (!line.empty() && !is_blank(line[0]))
        instruction = instruction_word_of(line);
    else if (!first.empty() && (first[0] == ';' || first[0] == '.'))
        instruction = {};
    facts.has_instruction = !instruction.empty();
    facts.skip = facts.has_instruction && is_skip_instruction(instruction);
    return facts;
}

const std::vector<std::string> shape_1_pair_registers = {"w0", "w2"};
const std::vector<std::string> pair_registers = {"w0", "w2", "w4", "w6"};

class Move_pattern_walk {
  public:
    Move_pattern_walk(TextList& lines, Text_case text)
        : lines_(lines), lowered_(text == Text_case::lowered) {
        moves_.slots.reserve(lines.size());
        facts_.reserve(lines.size());
        // The pass before may have read the lines' starts already.
        const std::vector<Line_head> heads = take_line_heads(lines);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string& line = lines[k];
            std::string_view first;
            if (!heads.empty() && heads[k].known) {
                const Line_head& head = heads[k];
                first = std::string_view(line.data() + head.first_at, head.first_size);
                facts_.push_back({first_word_kind(first), head.has_instruction, head.skip});
            } else {
                first = first_operand_of(line);
                facts_.push_back(facts_of(line, first));
            }
            if (is_bit_test_marker(first)) marker_seen_ = true;
            std::optional<Move> move = read_move(line, first);
            moves_.slots.push_back(move ? static_cast<std::int32_t>(moves_.moves.size()) : -1);
            if (move) moves_.moves.push_back(std::move(*move));
        }
    }

    // The optimised text, or nullopt when the text has no program start; the input lines it
    // keeps are moved into it. The input stays as it was when the text proves incomplete.
    // No kept line, read as it stands, has the bit-test marker for its first word (the lines
    // the walk writes have none).
    bool marker_free_as_kept() const { return lowered_ && !marker_seen_; }

    std::optional<TextList> run() {
        // Compared as views, the size first: most lines are told from it by their size.
        const auto start = std::find_if(lines_.begin(), lines_.end(), [](const std::string& line) {
            return std::string_view(line) == main_start_line;
        });
        if (start == lines_.end()) return std::nullopt;
        std::size_t i = 0;
        for (; lines_.begin() + i != start + 1; ++i) keep(i);
        while (i < lines_.size()) {
            if (!after_skip_) {
                // Every shape starts with a load or a store.
                if (const auto match = may_start_shape(i) ? match_shape(i) : std::nullopt) {
                    write_match(*match, i);
                    i += match->length;
                    continue;
                }
                if (is_return_pair(i)) {
                    keep(i);
                    i += 2;
                    continue;
                }
            }
            keep(i);
            ++i;
        }
        return out_.take(lines_);
    }

  private:
    // The moves of the lines, by line: an index into moves, or -1 for a line that is none.
    struct Move_table {
        std::vector<std::int32_t> slots;
        std::vector<Move> moves;
        const Move* operator[](std::size_t k) const {
            return slots[k] < 0 ? nullptr : &moves[static_cast<std::size_t>(slots[k])];
        }
    };

    TextList& lines_;
    // The input is lower-cased throughout: a kept line needs no lowering.
    bool lowered_;
    // Some line's first word is the bit-test marker.
    bool marker_seen_ = false;
    Move_table moves_;
    std::vector<Line_facts> facts_;
    Optimised_text out_;
    // The last instruction passed may skip: after a skip, a store may not have happened.
    bool after_skip_ = false;

    const std::string& line(std::size_t k) const {
        if (k >= lines_.size()) throw Text_ends_early{};
        return lines_[k];
    }
    const Move* move(std::size_t k) const {
        line(k);
        return moves_[k];
    }

    void note_instruction(std::size_t k) {
        if (facts_[k].has_instruction) after_skip_ = facts_[k].skip;
    }
    First_word first_word(std::size_t k) const {
        line(k);
        return facts_[k].first;
    }
    void keep(std::size_t k) {
        note_instruction(k);
        keep_line(k);
    }
    void keep_line(std::size_t k) {
        if (lowered_)
            out_.keep_lower_case(k);
        else
            out_.keep(k);
    }

    bool is_return_pair(std::size_t i) const {
        const First_word word = first_word(i);
        if (word != First_word::retlw && word != First_word::return_word) return false;
        return first_word(i + 1) == First_word::return_word;
    }

    // The stored register still holds its value at the reload, and the stored word still
    // holds it too: nothing between writes either.
    bool value_survives(const Fold& fold) const {
        const auto stored_at = ram_word_address(fold.stored);
        if (!stored_at) return false;
        for (std::size_t k = fold.store + 1; k < fold.reload; ++k) {
            const Writes writes = writes_of(*moves_[k]);
            if (writes.unknown || (writes.registers & w_bit(fold.reg)) != 0) return false;
            for (std::int64_t word : writes.words)
                if (words_overlap(word, *stored_at)) return false;
        }
        return true;
    }

    std::optional<Shape_match> checked(Shape_match match) const {
        for (const Fold& fold : match.folds)
            if (!value_survives(fold)) return std::nullopt;
        return match;
    }

    Fold fold(std::size_t store, std::size_t reload) const {
        const Move& stored = *moves_[store];
        const Move& reloaded = *moves_[reload];
        return {store, reload, std::string(stored.source), std::string(stored.dest),
                std::string(reloaded.dest)};
    }

    // The move at k is a load or a store, as the first line of every shape is (shapes 1 and 2
    // start with a load, the others with a store).
    bool may_start_shape(std::size_t k) const {
        const Move* m = moves_[k];
        return m != nullptr && (m->source_w || (!is_literal(m->source) && m->dest_w));
    }

    std::optional<Shape_match> match_shape(std::size_t i) const {
        if (auto m = shape_1(i)) return m;
        if (auto m = shape_2(i)) return m;
        if (auto m = shape_3(i)) return m;
        if (auto m = shape_4(i)) return m;
        if (auto m = shape_5(i)) return m;
        return shape_6(i);
    }

    // A load from a non-literal into a W register.
    bool is_load(std::size_t k) const {
        const auto& m = move(k);
        return m && !is_literal(m->source) && m->dest_w;
    }
    // A store from a W register.
    bool is_store(std::size_t k) const {
        const auto& m = move(k);
        return m && m->source_w;
    }
    // A reload of what line store wrote.
    bool is_reload_of(std::size_t k, std::size_t store) const {
        const auto& m = move(k);
        return m && m->source == moves_[store]->dest && !is_literal(m->source);
    }

    std::optional<Shape_match> shape_1(std::size_t i) const {
        if (!is_load(i) || !is_store(i + 1) || !is_load(i + 2) || !is_store(i + 3) ||
            !is_load(i + 4))
            return std::nullopt;
        const auto& m6 = move(i + 5);
        if (!m6 || !m6->dest_w) return std::nullopt;
        if (!is_reload_of(i + 6, i + 1) || !moves_[i + 6]->dest_w) return std::nullopt;
        if (!is_reload_of(i + 7, i + 3) || !moves_[i + 7]->dest_w) return std::nullopt;
        return checked({1, 8, {fold(i + 1, i + 6), fold(i + 3, i + 7)}});
    }

    std::optional<Shape_match> shape_2(std::size_t i) const {
        if (!is_load(i) || !is_store(i + 1) || is_literal(moves_[i + 1]->dest)) return std::nullopt;
        if (!is_load(i + 2) || !is_store(i + 3) || is_literal(moves_[i + 3]->dest))
            return std::nullopt;
        if (!is_reload_of(i + 4, i + 1) || !moves_[i + 4]->dest_w) return std::nullopt;
        if (!is_reload_of(i + 5, i + 3) || !moves_[i + 5]->dest_w) return std::nullopt;
        return checked({2, 6, {fold(i + 1, i + 4), fold(i + 3, i + 5)}});
    }

    std::optional<Shape_match> shape_3(std::size_t i) const {
        if (!is_store(i) || !is_store(i + 1) || !is_load(i + 2) || !is_load(i + 3))
            return std::nullopt;
        if (!is_reload_of(i + 4, i) || !moves_[i + 4]->dest_w) return std::nullopt;
        if (!is_reload_of(i + 5, i + 1) || !moves_[i + 5]->dest_w) return std::nullopt;
        return checked({3, 6, {fold(i, i + 4), fold(i + 1, i + 5)}});
    }

    std::optional<Shape_match> shape_4(std::size_t i) const {
        if (!is_store(i) || !is_store(i + 1) || !is_reload_of(i + 2, i) ||
            !is_reload_of(i + 3, i + 1))
            return std::nullopt;
        // Into anything but a W register the reload may set flags ("wreg") or not exist.
        if (!moves_[i + 2]->dest_w || !moves_[i + 3]->dest_w) return std::nullopt;
        return checked({4, 4, {fold(i, i + 2), fold(i + 1, i + 3)}});
    }

    // "mov.w Wx,F" with F a memory operand.
    bool is_memory_store(std::size_t k) const {
        const auto& m = move(k);
        return m && m->source_w && !is_indirect(m->dest) && !m->dest_w;
    }
    static bool is_memory_operand(std::string_view op) {
        return !is_indirect(op) && !is_literal(op) && !is_w(op);
    }

    std::optional<Shape_match> shape_5(std::size_t i) const {
        if (!is_memory_store(i)) return std::nullopt;
        const auto& m2 = move(i + 1);
        if (!m2 || m2->source != moves_[i]->dest || !is_memory_operand(m2->source) ||
            !m2->dest_w)
            return std::nullopt;
        return checked({5, 2, {fold(i, i + 1)}});
    }

    std::optional<Shape_match> shape_6(std::size_t i) const {
        if (!is_memory_store(i)) return std::nullopt;
        if (first_word(i + 1) != First_word::cp0_w) return std::nullopt;
        const auto operand = read_cp0(line(i + 1));
        if (!operand || *operand != moves_[i]->dest || !is_memory_operand(*operand))
            return std::nullopt;
        const Move& store = *moves_[i];
        return checked({6, 2, {{i, i + 1, std::string(store.source), std::string(store.dest), ""}}});
    }

    static std::string marked(const char* mnemonic, const std::string& source,
                              const std::string& dest, int number) {
        return std::string("    ") + mnemonic + " " + source + "," + dest +
               " ; optimised with pattern " + std::to_string(number);
    }

    // Two reloads into a register pair from a register pair: one double-word move.
    static bool pairs(const Shape_match& match) {
        if (match.number > 4 || match.folds.size() != 2) return false;
        const Fold& low = match.folds[0];
        const Fold& high = match.folds[1];
        const auto& firsts = match.number == 1 ? shape_1_pair_registers : pair_registers;
        if (std::find(firsts.begin(), firsts.end(), low.reg) == firsts.end()) return false;
        if (high.reload != low.reload + 1) return false;
        if (w_number(high.reg) != w_number(low.reg) + 1) return false;
        return is_w(low.dest) && w_number(low.dest) % 2 == 0 && is_w(high.dest) &&
               w_number(high.dest) == w_number(low.dest) + 1;
    }

    void write_match(const Shape_match& match, std::size_t first) {
        const bool pair = pairs(match);
        for (std::size_t k = first; k < first + match.length; ++k) {
            note_instruction(k);
            const auto fold = std::find_if(match.folds.begin(), match.folds.end(),
                                           [k](const Fold& f) { return f.reload == k; });
            if (fold == match.folds.end()) {
                keep_line(k);
            } else if (match.number == 6) {
                out_.add("    cp0.w " + fold->reg + " ; optimised with pattern 6");
            } else if (pair && fold != match.folds.begin()) {
                // the double-word move of the first reload covers this one
            } else if (fold->reg != fold->dest) {
                out_.add(marked(pair ? "mov.d" : "mov.w", fold->reg, fold->dest, match.number));
            }
        }
    }
};

} // namespace

int optimise_move_patterns(Text_case text) {
    drop_marker_free_text();
    try {
        Move_pattern_walk walk(asm_lines, text);
        std::optional<TextList> optimised = walk.run();
        if (!optimised) return 0;
        asm_lines = std::move(*optimised);
        if (walk.marker_free_as_kept()) hand_over_marker_free_text(asm_lines);
        return 1;
    } catch (...) {
        return 0;
    }
}
