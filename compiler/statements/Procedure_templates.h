#pragma once
// Procedure definitions: a PROC header with its parameters and result, the body, and ENDPROC.

// Reads the definition whose PROC line is source_lines entry proc_line_number (the current
// line, scanned up to after the word PROC) into the procedure table and blanks its lines;
// current_line_index is left on its end line. False when the definition has an error.
bool read_procedure_templates(int proc_line_number);
