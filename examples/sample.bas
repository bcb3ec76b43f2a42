' A first program: the device, declarations with a start value, assignments, a label,
' inline assembler and STOP.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Loops As Byte
    Dim Total As Word = 500
    Dim Ready As Bit
    Symbol Limit = 10
Main:
    Loops = Limit
    Total = -Total
    Ready = 1
    Asm
        nop
    EndAsm
    Stop
