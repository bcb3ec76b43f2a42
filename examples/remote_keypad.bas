' A front panel: a Sony remote's receiver on RA0 and a 4 x 4 keypad on RB0-RB7 (rows on RB0-RB3,
' columns on RB4-RB7). The last key pressed, or the last command the remote sent, shows on
' eight LEDs on RB8-RB15; a remote's address goes to Address.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Sonyin_Pin PORTA.0
    Dim Key As Byte
    Dim Code As Word
    Dim Address As Byte
Main:
    TRISB = $00FF
    LATB = LATB & $00FF
    Address = 0
Again:
    Key = INKEY
    If Key < 16 Then LATB = (LATB & $00FF) | (Key << 8)
    Code = SONYIN
    If Code <> 65535 Then
        LATB = (LATB & $00FF) | (Code << 8)
        Address = Code.HighByte
    EndIf
    GoTo Again
