#pragma once
// The float constant-expression evaluator: the integer evaluator's grammar over extended
// precision values. A result's text is format_general_15 of it (15 significant digits), which
// the current symbol's text holds too, for its remaining readers.

long double eval_float_constant_expression();
long double eval_float_constant_expression_in_pass(int pass);

long double eval_float_shift(int pass);
long double eval_float_additive(int pass);
long double eval_float_multiplicative(int pass);
long double eval_float_unary(int pass);
long double eval_float_parenthesised(int pass);
long double eval_float_primary(int pass);
long double eval_float_number(int pass);
