#pragma once
// The PROC header of a placed procedure and the subroutine statements GOSUB, CALL and
// RETURN.

// The PROC header: entry label, parameters and result; sets inside_procedure.
void compile_proc_statement();
// GOSUB label: "Call <label>".
void compile_gosub();
// CALL label or CALL (label): "Call <label>".
void compile_call();
// RETURN: "Return", then the statement must end.
void compile_return();
