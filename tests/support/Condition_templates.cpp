/*
 * Builds program text around a relation or a condition, leaving the braced operand and result
 * names in place for a later substitution.
 */
#include "support/Condition_templates.h"

std::string relation_between_operands(Relation relation) {
    return std::string("{L} ") + relation_text(relation) + " {R}";
}

std::string block_if_template(const std::string& condition) {
    return "If " + condition + " Then\n{result} = 1\nEndIf";
}

std::string break_in_loop_template(const std::string& condition) {
    // The second Break ends the loop when the condition is false.
    return "{result} = 1\nWhile\nIf " + condition + " Then Break\n{result} = 0\nBreak\nWend";
}

std::string or_composite_template(const std::string& condition) {
    return "If " + condition + " Or " + condition + " Then {result} = 1";
}
