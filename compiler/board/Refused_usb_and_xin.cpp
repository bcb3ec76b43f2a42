#include "compiler/board/Refused_usb_and_xin.h"

#include "compiler/scan/Diagnostics.h"

void compile_usbin() {
    not_built_yet("compile_usbin");
}

void compile_usbout() {
    not_built_yet("compile_usbout");
}

void compile_usbinit() {
    not_built_yet("compile_usbinit");
}

void compile_usbservice() {
    not_built_yet("compile_usbservice");
}

void compile_xin() {
    not_built_yet("compile_xin");
}

void compile_xout() {
    not_built_yet("compile_xout");
}
