' A clock on a 16x2 character display: a title on the first line, then the time as HH:MM:SS
' on the second, counted up once a second. The display sits on the default pins: data on
' RB4-RB7 (a 4-bit bus), RS on RB3 and EN on RB2.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Hours As Byte
    Dim Minutes As Byte
    Dim Seconds As Byte
Main:
    Hours = 23
    Minutes = 59
    Seconds = 57
    CLS
    PRINT AT 1, 1, "Zent24 clock"
Again:
    PRINT AT 2, 5, DEC2 Hours, ":", DEC2 Minutes, ":", DEC2 Seconds
    DelayMs 1000
    Inc Seconds
    If Seconds = 60 Then
        Seconds = 0
        Inc Minutes
        If Minutes = 60 Then
            Minutes = 0
            Inc Hours
            If Hours = 24 Then Hours = 0
        EndIf
    EndIf
    GoTo Again
