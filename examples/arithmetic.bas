' Arithmetic: the device, declarations with a start value, assignments with sums,
' differences, products, quotients (a 32-bit one calls the library's division routine), a
' remainder, a bit mask, shifts, a decimal digit, a label, inline assembler and STOP.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Loops As Byte
    Dim Total As Word = 500
    Dim Ready As Bit
    Dim Share As Word
    Dim Big As Dword
    Dim Area As Dword
    Dim Rest As Byte
    Dim Flags As Byte
    Dim Half As Word
    Dim Digit As Byte
    Symbol Limit = 10
Main:
    Loops = Limit
    Total = -Total
    Share = Total / Loops - Loops
    Big = 100000 / Loops + Total
    Area = Total * Loops
    Share = Share * 4
    Rest = Total // 7
    Flags = Loops | 128
    Half = Total >> 1
    Area = Area << 2
    Digit = Total ? 2
    Ready = 1
    Asm
        nop
    EndAsm
    Stop
