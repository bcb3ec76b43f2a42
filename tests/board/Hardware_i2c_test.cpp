// HBUSOUT and HBUSIN as the compiler writes them where the text is the contract: the routine
// chosen for each byte, the control byte kept through GPR's routines, values waiting from W2
// up, the continuing forms without a control byte; every refusal of the two commands and of
// the value form with its text, and a device without the I2C module, on which nothing is
// written.

#include "support/Block_statement_fixture.h"
#include "support/Temp_folder.h"

#include "compiler/symbols/Operand_resolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Hardware_i2c_code = Block_program;

// The three tests of this file place these lines ahead of their own statements. The procedure and
// the label are here for the refusals: Nothing returns no value and Over is no variable, and both
// are used where HBUSOUT wants a value. The last test works out its error line numbers from
// head.size(), so adding a line here moves them along with it.
const Lines head = {"    Dim B As Byte",
                    "    Dim V As Byte",
                    "    Dim W As Word",
                    "    Dim X As Word",
                    "    Dim D As Dword",
                    "    Dim T As Bit",
                    "    Dim BA[4] As Byte",
                    "    Dim S As String * 4",
                    "    Proc Nothing(P As Byte)",
                    "        P = P + 1",
                    "    EndProc",
                    "    Goto Over",
                    "Over:"};

} // namespace

// In a bracketed list of plain values, the last byte goes through the with_stop routine of its
// direction. The bytes before it use hbusin__no_stop or, when sending, the same routine as the
// control byte. A Word travels high byte first, which is why W is stored to _wh before _w.
TEST_F(Hardware_i2c_code, EachByteGoesThroughTheRoutineItsPlaceChooses) {
    // Shared by the control byte, the address bytes and the data bytes that are not last, so a
    // change of this one name reaches every golden that expects it.
    const std::string keep = "call hbusout__with_start_or_stop";
    // A constant address takes one byte if it fits and otherwise two, high byte first: 5 gives a
    // single #5, while 300 gives #1 and then #44, since 1 * 256 + 44 = 300. A Word expression
    // sends two bytes whatever its value at run time. The String row closes with a separate stop
    // call, because its loop runs until a zero byte and so cannot tell beforehand which byte is
    // the last. The value form without a control byte puts an acknowledge call between the two
    // bytes of X.
    expect_goldens(
        *this, head,
        {
            {"HBUSIN $A0, 5, [B, W]",
             {"mov.b #160,w0", "bclr.b bpf,#3", keep, "mov.b #5,w0", keep, "call hbusin__no_stop",
              "mov.b wreg,_b", "call hbusin__no_stop", "mov.b wreg,_wh", "call hbusin__with_stop",
              "mov.b wreg,_w"}},
            {"HBUSIN $A0, 300, [B]",
             {"mov.b #160,w0", "bclr.b bpf,#3", keep, "mov.b #1,w0", keep, "mov.b #44,w0", keep,
              "call hbusin__with_stop", "mov.b wreg,_b"}},
            {"HBUSOUT $A0, 16, [\"AB\", V]",
             {"mov.b #160,w0", "bclr.b bpf,#3", keep, "mov.b #16,w0", keep, "mov.b #65,w0", keep,
              "mov.b #66,w0", keep, "mov.b _v,wreg", "call hbusout__with_stop"}},
            // An expression waits in W2 while its bytes go: the routines change W0 and W1.
            {"HBUSOUT $A0, W + 1, [B]",
             {"mov.b #160,w0", "bclr.b bpf,#3", keep, "inc.w _w,wreg", "mov.w w0,w2",
              "mov.b wreg2h,wreg", keep, "mov.b wreg2,wreg", keep, "mov.b _b,wreg",
              "call hbusout__with_stop"}},
            // A String's pointer is saved around each call.
            {"HBUSOUT $A0, [S]",
             {"mov.b #160,w0", "bclr.b bpf,#3", keep, "mov.w #_s,w1", "1:", "mov.b [w1++],w0",
              "cp0.b w0", "bra z,2f", "push w1", keep, "pop w1", "bra 1b",
              "2:", "call _hbusx__send_stop"}},
            {"HBUSOUT V", {"mov.b _v,wreg", "call hbusout__with_no_start"}},
            {"HBUSIN W",
             {"call hbusin__no_stop", "mov.b wreg,_wh", "call hbusin__no_stop_ack",
              "mov.b wreg,_w"}},
            {"X = HBUSIN",
             {"call hbusin__no_stop_ack", "mov.b wreg,_xh", "call hbusout__send_ack",
              "call hbusin__no_stop_ack", "mov.b wreg,_x"}},
            {"X = HBUSIN $A1",
             {"mov.b #161,w0", "bclr.b bpf,#3", keep, "call hbusin__no_stop", "mov.b wreg,_xh",
              "call hbusin__with_stop", "mov.b wreg,_x"}},
        });
}

TEST_F(Hardware_i2c_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    // The leading space is needed because the refused item is put in front, as in "S is an
    // unsupported...". A name is expected in upper case, so Over comes back as OVER, while a
    // literal keeps its quotes.
    const std::string type = " is an unsupported variable type/value at this position";
    // A doubled backslash is one in the Basic source, so the STR rows read BA\W, where the length
    // is a variable, and BA\], where it is left out. A quoted address has two rows because the
    // statement and the value form of HBUSIN refuse it with different texts.
    expect_refused_in_two_programs(
        head,
        {
            {"HBUSOUT , [1]", "Wavy opening bracket '{' missing"},
            {"HBUSOUT $A0, 0 [1]", comma},
            {"HBUSOUT $A0, 0, 1", "Square opening bracket '[' missing"},
            {"HBUSOUT $A0, [STR]", "Array name is Missing"},
            {"HBUSOUT $A0, [STR W]", "Must be a Byte Array or a String variable for Str"},
            {"HBUSOUT $A0, [STR BA\\W]", "Must be a constant value for Str length"},
            {"HBUSOUT $A0, [STR BA\\]", "Item is Missing"},
            {"HBUSOUT $A0, S, [1]", "S" + type},
            {"HBUSOUT $A0, \"AB\", [1]", "\"AB\"" + type},
            {"HBUSOUT $A0, [Over]", "OVER" + type},
            {"HBUSOUT $A0, [1,]", "Extra Comma found"},
            {"HBUSOUT $A0, [1", "Square closing bracket ']' missing"},
            {"HBUSOUT $A0, [Nothing(1)]", "Procedure NOTHING has no return value"},
            {"HBUSIN $A0, 0, [HEX B]", "HEX modifier is not supported with this command"},
            {"HBUSIN $A0, 0, [V + 1]", "Expressions cannot be used in this Position"},
            {"HBUSIN $A0, 0, [5]", "5" + type},
            {"HBUSIN $A0, 0, [S]", "S" + type},
            {"HBUSIN $A0, \"AB\", [B]",
             "A Quoted character string is not supported at this position"},
            {"B = HBUSIN $A0, \"AB\"", "\"AB\"" + type},
            {"HBUSIN BA", "BA" + type},
            {"HBUSIN STR W", "Must be a Byte Array or a String variable for Str"},
            {"HBUSIN $A0, 0, [B", "Square closing bracket ']' missing"},
            {"HBUSIN $A0, 0, []", "Item is Missing"},
            {"HBUSIN $A0 [B]", comma},
            {"B = HBUSIN , 1", "Wavy opening bracket '{' missing"},
            {"HBUSOUT STR BA\\2 W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
        });
}

namespace {

// The device files with the 24FJ64GA002's description giving no I2C module.
class No_i2c_device {
  public:
    // The change is made in a private copy, so other tests keep reading the unchanged device
    // files. The copy has to be recursive, as the description lies in the qdv subfolder.
    No_i2c_device() : folder_("no_i2c_device") {
        fs::copy(Compile_fixture::runtime_includes(), folder_.path(), fs::copy_options::recursive);
        const fs::path file = folder_.path() / "qdv" / "P24FJ64GA002.qdv";
        // Binary mode here and in the write below keeps the line endings as they are, so only the
        // I2C entry differs from the original description.
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // The text is already in memory, and the input is closed before the same file is opened
        // again and truncated.
        in.close();
        // The pattern starts with the newline so that a longer key merely ending in I2C is left
        // alone. The stream is a temporary, so it is flushed and closed at the end of this
        // statement, before a compile can read the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << std::regex_replace(text, std::regex("\nI2C=[0-9]+"), "\nI2C=0");
    }
    std::string includes() const { return folder_.path().string() + "/"; }

  private:
    Temp_folder folder_;
};

} // namespace

// Each command reports the device's lack and writes nothing, not even a request symbol.
TEST_F(Hardware_i2c_code, ADeviceWithoutTheModuleRefusesEveryCommand) {
    // Declared first so that the folder it owns outlasts the compile, which prepare points there.
    const No_i2c_device device;
    const Lines statements = {"HBUSOUT $A0, 0, [B]", "HBUSIN $A0, 0, [B]", "B = HBUSIN $A0",
                              "HBUSIN B", "HBUSOUT B"};
    // Matched to the statements by index. The comparison is exact to the letter, and the third
    // text, for the value form, has a spelling of its own.
    const std::vector<std::string> texts = {
        "Device does not contain an I2C peripheral", "Device does not contain an I2C peripheral",
        "Device does not contain an I2C peripharal", "Device does not contain an I2C peripheral",
        "Device does not contain an I2C peripheral"};
    Lines program = head;
    for (const std::string& s : statements) program.push_back("    " + s);
    program.push_back("    Stop");
    prepare("24FJ64GA002", device.includes());
    stand_in_for_later_steps();
    compile(program);
    Lines errors;
    // rfind with position 0 matches only at the start of a line, so other report lines, and lines
    // that merely mention an error, are passed over.
    for (const std::string& line : report_lines())
        if (line.rfind("Error at", 0) == 0) errors.push_back(line);
    Lines expected;
    for (std::size_t k = 0; k < statements.size(); ++k)
        expected.push_back(error_line(static_cast<int>(head.size() + k + 1), texts[k]));
    // Comparing whole lists also catches an additional error or a changed order.
    EXPECT_EQ(errors, expected);
    // A symbol defined before the refusal would leave the error list unchanged, so its absence
    // needs a check of its own.
    for (const char* symbol :
         {"__SYSCOM_HBUSOUT_REQ_", "__SYSCOM_HBUSIN_REQ_", "__SYSCOM_HBUSHELPERS_REQ_"})
        EXPECT_FALSE(find_value(0, symbol).found()) << symbol;
}
