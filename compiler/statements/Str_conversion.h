#pragma once
// The STR and STRN commands.

// STR array = ...: fills a byte array or string.
void compile_str();
// STRN array = ...
void compile_strn();
