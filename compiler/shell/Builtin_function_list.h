#pragma once
// The rows of the built-ins that name their handlers, kept here where every handler is in
// sight and handed to the tables below at start (create_compile_state).

#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Builtin_sources.h"

#include <span>

// The built-in functions an expression may call, in the order their lookup tries them.
std::span<const Builtin_function_row> builtin_function_list();
// The built-ins and commands that may be a destination's whole value source, in the order
// they are tried.
std::span<const Builtin_source_row> builtin_source_list();
