/*
 * Turns six commands into errors: whichever entry point is called reports one pass 3 text error
 * naming its command and emits no code of its own. None reads its operands, so the scan position
 * stays where the caller left it.
 */
#include "compiler/board/Refused_usb_and_xin.h"

#include "compiler/scan/Diagnostics.h"

#include <string>
#include <string_view>

namespace {

// The commands this compiler recognises and refuses, by the text each refusal reports.
constexpr std::string_view compiler_title = "Korvex24";

// An empty ending closes the message at the compiler's title.
void refuse(std::string_view command, std::string_view ending) {
    report_error_text_pass3(error_code::text, std::string(command) + " not supported with " +
                                                  std::string(compiler_title) +
                                                  std::string(ending));
}

} // namespace

void compile_usbin() {
    refuse("USBin", " yet");
}

void compile_usbout() {
    refuse("USBout", " yet");
}

void compile_usbinit() {
    refuse("USBinit", " yet");
}

void compile_usbservice() {
    refuse("USBService", " yet");
}

void compile_xin() {
    refuse("Xin", "");
}

void compile_xout() {
    refuse("Xout", "");
}
