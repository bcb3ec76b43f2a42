' Icons on a 128x64 graphic display of two KS0108 controllers: three 8x8 icons stored in code
' memory are written with LCDWRITE, the middle one is inverted by reading it back a byte at a
' time with LCDREAD, and the lit dots of the first are counted with PIXEL. The data bus is on
' RB8-RB15; RS, EN, RW and the chip selects stay on their default pins.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare LCD_Type KS0108
    Declare LCD_DTPort PORTBH
    Dim Column As Byte
    Dim Row As Byte
    Dim Shown As Byte
    Dim Dots As Word
Main:
    CLS
    LCDWRITE 1, 8, [Heart\8]
    LCDWRITE 1, 24, [Bell\8]
    LCDWRITE 1, 60, [Smile\8]
    ' The bell, inverted in place.
    For Column = 24 To 31
        Shown = LCDREAD 1, Column
        LCDWRITE 1, Column, [Shown ^ $FF]
    Next
    ' The heart's lit dots.
    Dots = 0
    For Row = 8 To 15
        For Column = 8 To 15
            If PIXEL Row, Column = 1 Then Inc Dots
        Next
    Next
    Stop
Heart: CData $0C, $1E, $3E, $7C, $3E, $1E, $0C, $00
Bell:  CData $40, $7C, $7E, $7F, $7E, $7C, $40, $00
Smile: CData $3C, $42, $95, $A1, $A1, $95, $42, $3C
