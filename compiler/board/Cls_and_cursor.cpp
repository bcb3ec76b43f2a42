#include "compiler/board/Cls_and_cursor.h"

#include "compiler/scan/Diagnostics.h"

void compile_cls() {
    not_built_yet("compile_cls");
}

void compile_cursor() {
    not_built_yet("compile_cursor");
}
