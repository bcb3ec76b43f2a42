' A first program: the device, declarations, a label, inline assembler and STOP.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Loops As Byte
    Dim Total As Word
    Symbol Limit = 10
Main:
    Asm
        nop
    EndAsm
    Stop
