' Declarations of every kind, constants, labels and inline assembler for the 24HJ128GP502.
    Device = 24HJ128GP502
    Declare Xtal = 16
    Dim Tally As Byte
    Dim Reading As Word
    Dim Total As Dword
    Dim Ratio As Float
    Dim Wide As Double
    Dim Ready As Bit
    Dim Samples[8] As Word
    Dim Name As String * 12
    Symbol Limit = 100
    Symbol Half = Limit / 2
Start:
    Nop
    Asm
        mov #Half, w0
        mov w0, Reading
        inc Tally
        bset Tally, #1
    EndAsm
    Clrwdt
    GoTo Start
    Stop
