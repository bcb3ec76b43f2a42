' A calculator on a serial line: it asks for a number, reads it in decimal and answers with
' twice its value; half a second without one prints "idle". Three rounds, then it stops.
' The UART reaches its pins only through the peripheral pin select: U1TX (function 3) goes
' out on RP7 (RB7), U1RX comes in from RP6 (RB6).
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Hserial_Baud = 9600
    Declare Hrsout_Pin PORTB.7
    Dim Number As Word
    Dim Rounds As Byte
Main:
    RPOR3 = 3 << 8
    RPINR18 = $1F06
    For Rounds = 1 To 3
        HSEROUT ["N? "]
        HSERIN 500, Idle, [DEC Number]
        HSEROUTLN [DEC Number * 2]
        GoTo Again
Idle:
        HSEROUTLN ["idle"]
Again:
    Next
    Stop
