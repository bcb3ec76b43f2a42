' Four keys on a 128x64 graphic display of two KS0108 controllers under a resistive touch
' screen, which a 12-bit serial touch-screen ADC reads: each key a square drawn with BOX and
' labelled 1 to 4, and the top line showing the last key pressed and how many presses there
' were. A press counts once, when the pen comes down on a key. The display's data bus is on
' RB8-RB15 with its control lines on their default pins; the ADC takes DIN on RB4, gives DOUT
' on RB5, and has its clock on RB6 and its chip select on RB7.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare LCD_Type KS0108
    Declare LCD_DTPort PORTBH
    Declare Touch_DinPin PORTB.4
    Declare Touch_DoutPin PORTB.5
    Declare Touch_ClkPin PORTB.6
    Declare Touch_CsPin PORTB.7
    Include "glcd_font.inc"
    Include "touch.inc"
    Dim Key As Byte
    Dim Presses As Word
    Dim Down As Bit
Main:
    CLS
    Box 1, 2, 20, 28
    Box 1, 34, 20, 28
    Box 1, 66, 20, 28
    Box 1, 98, 20, 28
    Print At 4, 2, "1"
    Print At 4, 7, "2"
    Print At 4, 13, "3"
    Print At 4, 18, "4"
    Print At 0, 0, "Touch a key"
    Presses = 0
    Down = 0
Again:
    If TOUCH_ACTIVE() = 1 Then
        If Down = 0 Then
            TOUCH_READ
            Key = TOUCH_HOTSPOTTABLE Keys
            If Key > 0 Then
                Inc Presses
                Print At 0, 0, "Key ", Dec Key, "  Presses ", Dec Presses
            EndIf
            Down = 1
        EndIf
    Else
        Down = 0
    EndIf
    DelayMS 10
    GoTo Again
' The keys as the squares above: left, top, right and bottom of each, after their number.
Keys: CData As Word 4, 2, 20, 30, 48, 34, 20, 62, 48, 66, 20, 94, 48, 98, 20, 126, 48
