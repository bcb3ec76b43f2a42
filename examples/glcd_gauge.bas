' A gauge on a 128x64 graphic display of two KS0108 controllers: a title, a framed bar graph
' of a sine wave, and a dial whose needle points at the wave's last sample. The data bus is on
' RB8-RB15 (on the default, PORTB's low byte, it would take RS and EN); RS, EN, RW and the chip
' selects stay on their default pins RB3, RB2, RA0, RA1 and RA2.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare LCD_Type KS0108
    Declare LCD_DTPort PORTBH
    Include "glcd_font.inc"
    Dim Heights[16] As Byte
    Dim I As Byte
    Dim X As Word
    Dim Angle As Byte
    Dim Sine As SWord
    Dim Cosine As SWord
    Dim TipX As SWord
    Dim TipY As SWord
Main:
    CLS
    Print At 0, 0, "Level"
    ' The bar graph: sixteen samples of a whole turn, 0 to 28 pixels high, in a square frame.
    Box 1, 0, 16, 40
    For I = 0 To 15
        Sine = ISin(I * 16)
        Heights[I] = (Sine + 127) / 9
        X = 4 + I * 2
        Line 1, X, 54, X, 54 - Heights[I]
    Next
    ' The dial: a circle with a tick at the top and a needle from its centre.
    Circle 1, 90, 38, 24
    Plot 12, 90
    Angle = Heights[15] * 4
    Sine = ISin(Angle)
    Cosine = ICos(Angle)
    TipX = 90 + Cosine / 6
    TipY = 38 - Sine / 6
    Line 1, 90, 38, TipX, TipY
    Print At 0, 16, Dec Heights[15]
    Stop
