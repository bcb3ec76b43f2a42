// Writes the seeds that are binary or depend on the tool chain's current formats: a small
// object, its linked image and the image's HEX text, into <folder>/object, <folder>/image and
// <folder>/hex; and the program seeds: every program under examples/ and the longer programs
// below, as the front end's marked text into <folder>/compile and as a main source with its
// include files (cut by NUL bytes, as fuzz_include reads them) into <folder>/include.

#include "frontend/Loader_state.h"
#include "frontend/Marked_program.h"
#include "tools/common/Assembler.h"
#include "tools/common/Hex_file.h"
#include "tools/common/Linker.h"
#include "tools/common/Object_file.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Callers can name files in folders that do not exist yet. A file already at the path is replaced
// whole, so a second run into the same folder leaves no old tail.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // A std::string is written by its own length, so the NUL bytes in an object or between the
    // pieces of an include seed reach the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The iterators read the stream buffer directly, so blanks and line breaks are kept, which
// formatted input would skip. A file that does not open gives an empty string.
std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each byte becomes one char unchanged, which lets the object and image bytes go through write as
// a string.
std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A program and the include files it names as "f1.inc", "f2.inc", ...
struct Program_seed {
    // The stem of the program's seed files. It has to be unique: a later program of the same name
    // overwrites the files of the earlier one.
    std::string name;
    std::string main;
    // The position gives the file name, so the order counts: includes[0] is laid out as "f1.inc",
    // includes[1] as "f2.inc". More than eight would not be cut apart again, because fuzz_include
    // gives the eighth include file all the rest of the input.
    std::vector<std::string> includes;
};

// An include file that only another include file names is listed too: in "includes", main names
// f1.inc and f2.inc, and f2.inc names f3.inc. An entry without include files has an empty list.
const std::vector<Program_seed> longer_programs = {
    {"float_math",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n"
     "    Dim A As Float\n    Dim B As Float\n    Dim C As Double\n    Dim W As Word\n"
     "    Dim S As SDword\nMain:\n    A = 3.14159\n    B = A * A / 2.5 - 1E3\n"
     "    C = A\n    C = C * 1.0E-7 + B\n    W = B\n    S = -B\n    A = Sqr(B) + Abs(-2.5)\n"
     "    If A > B Then A = B Else B = A\n    A = Sin(A) + Cos(B)\n    B = A // 0.5\n"
     "    While A < 100.0\n        A = A * 1.5\n    Wend\n    Stop\n",
     {}},
    {"float_print",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Declare Hserial_Baud = 9600\n"
     "    Dim T As Float\n    Dim I As Byte\nMain:\n    T = -12.75\n"
     "    For I = 0 To 9\n        HRSOUTLN \"T=\", DEC2 T, \" \", DEC I\n"
     "        T = T + 0.25\n    Next\n    Stop\n",
     {}},
    {"strings_more",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n"
     "    Dim Name As String * 20\n    Dim Copy As String * 20\n    Dim N As Byte\n"
     "Main:\n    Name = \"Hello\" + \" \" + \"World\"\n    Copy = RIGHT$(Name, 5)\n"
     "    Copy = MID$(Name, 2, 3) + LEFT$(Name, 1)\n    Copy = TOLOWER(Copy)\n"
     "    N = LEN(Name)\n    If Copy = \"ell\" Then N = N + 1\n"
     "    Copy = STR$(DEC N) + \":\" + STR$(HEX2 N)\n    Name = \"\"\n    Stop\n",
     {}},
    {"serial_echo",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Declare Hserial_Baud = 9600\n"
     "    Declare Hrsout_Pin PORTB.7\n    Dim Key As Byte\n    Dim Count As Word\n"
     "Main:\n    RPOR3 = 3 << 8\n    HSEROUTLN [\"Ready\"]\nAgain:\n"
     "    HRSIN Key\n    Inc Count\n    HRSOUT Key\n"
     "    HSEROUT [\" \", DEC Count, \" \", HEX4 Count, 13, 10]\n"
     "    If Key = \"q\" Then GoTo Done\n    GoTo Again\nDone:\n    Stop\n",
     {}},
    {"i2c_eeprom",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Dim Addr As Word\n"
     "    Dim Value As Byte\n    Dim Buffer[8] As Byte\nMain:\n"
     "    For Addr = 0 To 7\n        I2COUT PORTB.0, PORTB.1, $A0, Addr, [Addr * 3]\n"
     "        DelayMs 5\n    Next\n    For Addr = 0 To 7\n"
     "        I2CIN PORTB.0, PORTB.1, $A1, Addr, [Value]\n        Buffer[Addr] = Value\n"
     "    Next\n    HBUSOUT $A0, 300, [$5A, $C3, 1]\n    Stop\n",
     {}},
    {"lcd_menu",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Dim Item As Byte\n"
     "    Dim Level As Word\nMain:\n    CLS\n    PRINT AT 1, 1, \"Menu\"\n"
     "    For Item = 1 To 4\n        PRINT AT 2, 1, \"Item \", DEC Item, \" \", HEX2 Item\n"
     "        Level = Item * 250\n        PRINT AT 2, 10, DEC4 Level\n        DelayMs 200\n"
     "    Next\n    CURSOR 1, 1\n    PRINT \"Done\"\n    Stop\n",
     {}},
    {"macros",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Dim Tally As Word\n"
     "    Dim Src As Byte\n    Dim Ub As Byte\nBump Macro Var\n    @ inc \\Var\nEndm\n"
     "GetB Macro \\ Byte\n    Return_Byte Src\nEndm\nMain:\n    Src = 200\n"
     "    Tally = 5\n    Bump Tally\n    Bump Tally\n    Ub = GetB\n    Gosub KeptSub\n"
     "    Stop\n#IfMacro Bump\nKeptSub:\n    Tally = Tally + 1\n    Return\n#EndIfMacro\n",
     {}},
    {"includes",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Include \"f1.inc\"\n"
     "    Dim Total As Word\nMain:\n    Total = Twice(21)\n    Include \"f2.inc\"\n"
     "    Stop\n",
     {"Twice Macro Value\n    Return_Word \\Value * 2\nEndm\n    Dim Shared As Byte\n",
      "    Shared = Total / 3\n    Include \"f3.inc\"\n", "    Shared = Shared + 1\n"}},
    {"tables_data",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n"
     "    Dim Weights[4] As Byte = 1, 3, 7, 9\n"
     "    Dim Primes As Code = As Word 2, 3, 5, 7, 11, 13, SizeOf_Table\n"
     "    Dim I As Byte\n    Dim Sum As Word\nMain:\n    For I = 0 To 3\n"
     "        Sum = Sum + Weights[I] * CRead16 Primes[I]\n        Sum = Sum + CRead Bytes[I]\n"
     "    Next\n    Stop\nBytes: CData 10, 20, 30, \"AB\", 256, 70000\n"
     "Longs: LData As Dword 1, -1, $FFFF\nFloats: CData As Float 1.5, -0.25, 2 * 3\n",
     {}},
    {"procedures",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Dim R As Word\n    Dim I As Byte\n"
     "Main:\n    For I = 1 To 5\n        Gosub Accumulate\n    Next\n    Stop\n"
     "Accumulate:\n    Select I\n    Case 1\n        R = R + 10\n    Case 2 To 3\n"
     "        R = R * 2\n    Case Else\n        R = R - 1\n    EndSelect\n"
     "    Repeat\n        R = R >> 1\n    Until R < 1000\n    Return\n",
     {}},
    {"bits_and_pins",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Symbol Led = PORTB.5\n"
     "    Dim Flags As Byte\n    Dim Mask As Word\n    Dim Bit0 As Flags.0\nMain:\n"
     "    Output Led\n    Mask = %1010101010101010\n    Flags = Mask.LowByte ^ $0F\n"
     "    High Led\n    DelayMs 10\n    Low Led\n    Toggle Led\n"
     "    If Bit0 = 1 Then Flags = ~Flags\n    Mask = Mask << 3 | Flags\n"
     "    Mask = Mask & $FF00 + Flags // 7\n    Stop\n",
     {}},
    {"mixed_long",
     "    Device = 24FJ64GA002\n    Declare Xtal = 8\n    Declare Hserial_Baud = 19200\n"
     "    Include \"f1.inc\"\n    Dim Reading As Float\n    Dim Text As String * 16\n"
     "    Dim N As SWord\n    Dim Table[10] As Word\nMain:\n    CLS\n"
     "    For N = -5 To 4\n        Table[N + 5] = N * N\n        Reading = N / 3.0\n"
     "        Text = STR$(DEC N)\n        PRINT AT 1, 1, Text\n"
     "        HSEROUTLN [\"N=\", SDEC N, \" R=\", DEC3 Reading]\n    Next\n"
     "    Gosub Report\n    Stop\n",
     {"Report:\n    HSEROUTLN [\"Table \", DEC Table[9]]\n    Return\n"}},
};

// The marked text the front end makes of a program laid out in folder; empty when it stops.
std::string marked_text(const fs::path& folder, const std::string& main_name) {
    // The front end works on variables of its namespace, shared by all the programs of this run,
    // so each program starts from a reset and has its paths set after it.
    lodrel::reset_loader_state();
    lodrel::source_path = (folder / main_name).string();
    lodrel::install_folder = folder.string();
    // The standard include files come from the source tree, while the install and user folders lie
    // in the work folder. Both include folders are set with a slash at the end.
    lodrel::includes_folder = std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/";
    lodrel::user_includes_folder = (folder / "user").string() + "/";
    std::string text;
    // The lines count only when the front end reports success. A line break follows each one, the
    // last too.
    if (lodrel::build_marked_program_text())
        for (const std::string& line : lodrel::marked_program_lines) text += line + "\n";
    // The text is by now a string of its own, so the reset cannot change what is returned.
    lodrel::reset_loader_state();
    return text;
}

// The program seeds of both targets, made in a work folder of their own that goes at the end.
bool write_program_seeds(const fs::path& folder) {
    std::vector<Program_seed> programs;
    const fs::path examples = fs::path(ZENT_SOURCE_ROOT) / "examples";
    std::vector<fs::path> example_files;
    // Only the folder itself is searched, not those below it.
    for (const fs::directory_entry& entry : fs::directory_iterator(examples))
        if (entry.path().extension() == ".bas") example_files.push_back(entry.path());
    // The order of a directory_iterator is unspecified. Sorting gives the programs, and the
    // messages about them, the same order in each run.
    std::sort(example_files.begin(), example_files.end());
    for (const fs::path& path : example_files)
        programs.push_back({path.stem().string(), read(path), {}});
    programs.insert(programs.end(), longer_programs.begin(), longer_programs.end());

    // The process id keeps two runs at the same time from clearing each other's work folder.
    const fs::path work =
        fs::temp_directory_path() / ("zent_seeds_" + std::to_string(static_cast<long>(getpid())));
    struct Remove_at_end {
        fs::path path;
        // Runs at whichever way out of the function is taken. It uses the overload with an error
        // code, since an exception must not leave a destructor.
        ~Remove_at_end() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } guard{work};

    int marked = 0;
    for (const Program_seed& program : programs) {
        std::error_code ignored;
        // Emptied before each program, so that an Include cannot find a file of the program
        // before: "includes" lays out f1.inc to f3.inc, "mixed_long" only f1.inc.
        fs::remove_all(work, ignored);
        // Creating "user" creates the work folder above it as well.
        fs::create_directories(work / "user");
        write(work / "prog.bas", program.main);
        // Grows into the one-file form of the program: with two include files it ends as main,
        // NUL, f1.inc, NUL, f2.inc.
        std::string pieces = program.main;
        for (std::size_t k = 0; k < program.includes.size(); ++k) {
            write(work / ("f" + std::to_string(k + 1) + ".inc"), program.includes[k]);
            // The NUL has to be a char here: as the literal "\0" it would be taken for an empty C
            // string and add nothing.
            pieces += '\0' + program.includes[k];
        }
        // Written before the front end runs, so a program it stops at still gives an include seed,
        // though no compile seed.
        write(folder / "include" / (program.name + ".bas"), pieces);
        const std::string text = marked_text(work, "prog.bas");
        if (text.empty()) {
            std::cerr << "make_seeds: no marked text for " << program.name << "\n";
            // One program without marked text does not end the run; the others are still written.
            continue;
        }
        write(folder / "compile" / (program.name + ".bin"), text);
        ++marked;
    }
    // A single program with marked text is enough for success.
    return marked > 0;
}

} // namespace

// Each stage takes the result of the one before: source text, object, linked image, HEX text. The
// program seeds stand apart from these and come last. A wrong argument count gives status 2, a
// failed stage 1; the seeds written before the failure stay.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_seeds <folder>\n";
        return 2;
    }
    const fs::path folder = argv[1];
    // A small program with both a .text and a .data part. It ends in a branch to itself, so in the
    // simulator it never finishes on its own; the fuzz targets that run it stop it by their limit
    // of 2000 cycles.
    const std::string source = " .text\n .global __reset\n__reset:\n mov #0x1234, w0\n"
                               " add w0, w1, w2\nloop:\n bra loop\n .data\nvalue: .word 7\n";
    coff::Assembler_options options;
    // The same device as that of the linker script read below; the two have to be changed
    // together.
    options.device = "24FJ64GA002";
    const coff::Assembly a = coff::assemble(source, options);
    if (!a.ok()) {
        for (const coff::Assembler_error& e : a.errors)
            std::cerr << coff::error_line("a.s", e) << "\n";
        return 1;
    }
    // Written before linking, so the object seed is there even when the link fails.
    write(folder / "object/seed.o", as_text(coff::write_object_bytes(a.object)));

    coff::Linker_script script;
    std::string error;
    // The script is looked up from the source root built into the program, so the current folder
    // does not matter.
    if (!coff::read_linker_script_file(
            std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p24FJ64GA002.gld", script, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const coff::Link_result r = coff::link_object(a.object, script, {});
    if (!r.ok()) {
        for (const std::string& e : r.errors) std::cerr << e << "\n";
        return 1;
    }
    const std::string image = as_text(coff::write_object_bytes(r.image));
    write(folder / "image/seed.out", image);
    // The same image bytes serve twice, because fuzz_object takes linked images as well as plain
    // objects.
    write(folder / "object/seed.out", image);

    std::vector<coff::Hex_block> blocks;
    if (!coff::image_hex_blocks(r.image, blocks, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::string hex;
    // The blocks are moved into hex_lines and not used again. Each line gets its line break here.
    for (const std::string& line : coff::hex_lines(std::move(blocks))) hex += line + "\n";
    write(folder / "hex/seed.hex", hex);
    // Reached only when the object, image and HEX seeds have all been made.
    return write_program_seeds(folder) ? 0 : 1;
}
