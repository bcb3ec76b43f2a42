/*
 * Lists the simulator's instruction forms as X-macros, so that code needing one entry per form can
 * be produced from a single place. A list applies the X it is given to a form's name and to the
 * Machine member that executes it, and yields nothing by itself. The six lists share no entry, so
 * code that must cover the whole set has to expand all of them, the one-entry REPEAT list
 * included. Backslashes join a list into one logical line before comments are removed, so a //
 * comment put between the entries would swallow the rest of the list.
 */
#pragma once
// The forms the simulator runs an instruction by: each names the member of Machine that holds
// its semantics (Machine_execute.cpp). A decoded word keeps its form's number (Machine::Fast),
// which the run loop switches on and which gives the word's handler for the other courses.
//
// Straight forms never change the flow: they read and write neither the PC nor the cycle count.
// Flow forms may (branches, calls, returns, skips, REPEAT and RESET). The hot forms, those that
// compiled programs run most, are put into the run loop; the others are called through their
// handlers. The pure forms are hot straight forms.
// Pure forms reach no module: their operands are W registers, literals and RAM's words.
#define ZENT_SIM_PURE_FORMS(X) \
    X(alu_registers_add, execute_alu_registers<Op::add>) \
    X(alu_registers_addc, execute_alu_registers<Op::addc>) \
    X(alu_registers_sub, execute_alu_registers<Op::sub>) \
    X(alu_registers_subb, execute_alu_registers<Op::subb>) \
    X(alu_registers_subr, execute_alu_registers<Op::subr>) \
    X(alu_registers_subbr, execute_alu_registers<Op::subbr>) \
    X(alu_registers_and_, execute_alu_registers<Op::and_>) \
    X(alu_registers_ior, execute_alu_registers<Op::ior>) \
    X(alu_registers_xor_, execute_alu_registers<Op::xor_>) \
    X(alu_literal_add, execute_alu_literal<Op::add>) \
    X(alu_literal_addc, execute_alu_literal<Op::addc>) \
    X(alu_literal_sub, execute_alu_literal<Op::sub>) \
    X(alu_literal_subb, execute_alu_literal<Op::subb>) \
    X(alu_literal_subr, execute_alu_literal<Op::subr>) \
    X(alu_literal_subbr, execute_alu_literal<Op::subbr>) \
    X(alu_literal_and_, execute_alu_literal<Op::and_>) \
    X(alu_literal_ior, execute_alu_literal<Op::ior>) \
    X(alu_literal_xor_, execute_alu_literal<Op::xor_>) \
    X(compare_registers_cp, execute_compare_registers<Op::cp>) \
    X(compare_registers_cpb, execute_compare_registers<Op::cpb>) \
    X(unary_registers_inc, execute_unary_registers<Op::inc>) \
    X(unary_registers_inc2, execute_unary_registers<Op::inc2>) \
    X(unary_registers_dec, execute_unary_registers<Op::dec>) \
    X(unary_registers_dec2, execute_unary_registers<Op::dec2>) \
    X(unary_registers_neg, execute_unary_registers<Op::neg>) \
    X(unary_registers_com, execute_unary_registers<Op::com>) \
    X(unary_registers_sl, execute_unary_registers<Op::sl>) \
    X(unary_registers_lsr, execute_unary_registers<Op::lsr>) \
    X(unary_registers_asr, execute_unary_registers<Op::asr>) \
    X(unary_registers_rlc, execute_unary_registers<Op::rlc>) \
    X(unary_registers_rrc, execute_unary_registers<Op::rrc>) \
    X(unary_registers_rlnc, execute_unary_registers<Op::rlnc>) \
    X(unary_registers_rrnc, execute_unary_registers<Op::rrnc>) \
    X(mov_literal, execute_mov_literal) \
    X(mov_registers, execute_mov_registers) \
    X(mov_from_ram, execute_mov_from_ram) \
    X(mov_to_ram, execute_mov_to_ram) \
    X(shift_sl, execute_shift<Op::sl>) \
    X(shift_lsr, execute_shift<Op::lsr>) \
    X(shift_asr, execute_shift<Op::asr>)
// The pure forms are not repeated here, so code that wants the hot straight forms as a whole
// expands both lists. An operation may stand in both under different names: Op::add is
// alu_registers_add and alu_literal_add above, with handlers of their own, and alu_add here with
// the general execute_alu. The operation decides the list, not the handler template:
// execute_compare gives cp0, cp and cpb to this list but its skipping compares to the flow forms.
// A handler named here must leave the PC and the cycle count alone.
#define ZENT_SIM_HOT_STRAIGHT_FORMS(X) \
    X(push_register, execute_push_register) \
    X(pop_register, execute_pop_register) \
    X(mov_from_file, execute_mov_from_file) \
    X(mov_to_file, execute_mov_to_file) \
    X(alu_add, execute_alu<Op::add>) \
    X(alu_addc, execute_alu<Op::addc>) \
    X(alu_sub, execute_alu<Op::sub>) \
    X(alu_subb, execute_alu<Op::subb>) \
    X(alu_subr, execute_alu<Op::subr>) \
    X(alu_subbr, execute_alu<Op::subbr>) \
    X(alu_and_, execute_alu<Op::and_>) \
    X(alu_xor_, execute_alu<Op::xor_>) \
    X(alu_ior, execute_alu<Op::ior>) \
    X(unary_sl, execute_unary<Op::sl>) \
    X(unary_lsr, execute_unary<Op::lsr>) \
    X(unary_asr, execute_unary<Op::asr>) \
    X(unary_rlnc, execute_unary<Op::rlnc>) \
    X(unary_rrnc, execute_unary<Op::rrnc>) \
    X(unary_rlc, execute_unary<Op::rlc>) \
    X(unary_rrc, execute_unary<Op::rrc>) \
    X(unary_inc, execute_unary<Op::inc>) \
    X(unary_inc2, execute_unary<Op::inc2>) \
    X(unary_dec, execute_unary<Op::dec>) \
    X(unary_dec2, execute_unary<Op::dec2>) \
    X(unary_neg, execute_unary<Op::neg>) \
    X(unary_com, execute_unary<Op::com>) \
    X(unary_clr, execute_unary<Op::clr>) \
    X(unary_setm, execute_unary<Op::setm>) \
    X(compare_cp0, execute_compare<Op::cp0>) \
    X(compare_cp, execute_compare<Op::cp>) \
    X(compare_cpb, execute_compare<Op::cpb>) \
    X(bits_bset, execute_bits<Op::bset>) \
    X(bits_bclr, execute_bits<Op::bclr>) \
    X(bits_btg, execute_bits<Op::btg>) \
    X(bits_btst, execute_bits<Op::btst>) \
    X(bits_btst_c, execute_bits<Op::btst_c>) \
    X(bits_btst_z, execute_bits<Op::btst_z>) \
    X(move_mov, execute_move<Op::mov>) \
    X(move_mov_d, execute_move<Op::mov_d>) \
    X(move_se, execute_move<Op::se>) \
    X(move_ze, execute_move<Op::ze>) \
    X(stack_push, execute_stack<Op::push>) \
    X(stack_pop, execute_stack<Op::pop>) \
    X(stack_push_d, execute_stack<Op::push_d>) \
    X(stack_pop_d, execute_stack<Op::pop_d>) \
    X(stack_lnk, execute_stack<Op::lnk>) \
    X(stack_ulnk, execute_stack<Op::ulnk>) \
    X(multiply_divide_mul_uu, execute_multiply_divide<Op::mul_uu>) \
    X(multiply_divide_mul_us, execute_multiply_divide<Op::mul_us>) \
    X(multiply_divide_mul_su, execute_multiply_divide<Op::mul_su>) \
    X(multiply_divide_mul_ss, execute_multiply_divide<Op::mul_ss>) \
    X(misc_nop, execute_misc<Op::nop>)
// An operation that can skip or jump belongs in a flow list even when its template's other
// operations are straight: execute_bits has btst among the straight forms and btss and btsc here.
// Listing such a form as straight would break the promise that straight forms leave the PC alone.
// The names goto_ and return_ end in an underscore because the bare words are C++ keywords, as
// and_ and xor_ do because the bare words are operators. An entry's second argument may hold no
// comma outside parentheses, since the preprocessor would split it there and X would get three
// arguments.
#define ZENT_SIM_HOT_FLOW_FORMS(X) \
    X(branch, execute_branch) \
    X(flow_bra, execute_flow<Op::bra>) \
    X(compare_cpseq, execute_compare<Op::cpseq>) \
    X(compare_cpsne, execute_compare<Op::cpsne>) \
    X(compare_cpsgt, execute_compare<Op::cpsgt>) \
    X(compare_cpslt, execute_compare<Op::cpslt>) \
    X(bits_btss, execute_bits<Op::btss>) \
    X(bits_btsc, execute_bits<Op::btsc>) \
    X(flow_rcall, execute_flow<Op::rcall>) \
    X(flow_call, execute_flow<Op::call>) \
    X(flow_goto_, execute_flow<Op::goto_>) \
    X(flow_return_, execute_flow<Op::return_>) \
    X(flow_retlw, execute_flow<Op::retlw>)
// These keep the same promise as the hot straight forms and differ only in being called through
// their handlers. Moving an entry between the two lists therefore changes where it runs, not its
// meaning, as long as it is taken out of the old list; in both it would give one name twice.
// Templates are split here too: execute_multiply_divide has its four signed and unsigned mul_
// operations in the hot list, while mul, the divisions and the bit searches stand here.
#define ZENT_SIM_STRAIGHT_FORMS(X) \
    X(bits_btsts, execute_bits<Op::btsts>) \
    X(bits_btsts_c, execute_bits<Op::btsts_c>) \
    X(bits_btsts_z, execute_bits<Op::btsts_z>) \
    X(bits_bsw_c, execute_bits<Op::bsw_c>) \
    X(bits_bsw_z, execute_bits<Op::bsw_z>) \
    X(move_exch, execute_move<Op::exch>) \
    X(move_swap, execute_move<Op::swap>) \
    X(move_daw, execute_move<Op::daw>) \
    X(move_tblrdl, execute_move<Op::tblrdl>) \
    X(move_tblrdh, execute_move<Op::tblrdh>) \
    X(move_tblwtl, execute_move<Op::tblwtl>) \
    X(move_tblwth, execute_move<Op::tblwth>) \
    X(stack_push_s, execute_stack<Op::push_s>) \
    X(stack_pop_s, execute_stack<Op::pop_s>) \
    X(multiply_divide_mul, execute_multiply_divide<Op::mul>) \
    X(multiply_divide_div_sw, execute_multiply_divide<Op::div_sw>) \
    X(multiply_divide_div_sd, execute_multiply_divide<Op::div_sd>) \
    X(multiply_divide_div_uw, execute_multiply_divide<Op::div_uw>) \
    X(multiply_divide_div_ud, execute_multiply_divide<Op::div_ud>) \
    X(multiply_divide_ff1l, execute_multiply_divide<Op::ff1l>) \
    X(multiply_divide_ff1r, execute_multiply_divide<Op::ff1r>) \
    X(multiply_divide_fbcl, execute_multiply_divide<Op::fbcl>) \
    X(misc_clrwdt, execute_misc<Op::clrwdt>) \
    X(misc_pwrsav, execute_misc<Op::pwrsav>) \
    X(misc_disi, execute_misc<Op::disi>)
// Flow forms that stay outside the run loop and are reached through their handlers. They may
// change the PC and the cycle count, so they cannot join the straight list above although both are
// called the same way. execute_misc is thus spread over three lists: nop is hot and straight,
// clrwdt, pwrsav and disi are straight, and reset is here. REPEAT is a flow form as well, but has
// to be expanded separately.
#define ZENT_SIM_FLOW_FORMS(X) \
    X(flow_retfie, execute_flow<Op::retfie>) \
    X(misc_reset, execute_misc<Op::reset>)
// REPEAT, which run_plain() runs together with the instruction it repeats.
#define ZENT_SIM_REPEAT_FORM(X) X(flow_repeat, execute_flow<Op::repeat>)
