' Hello over a serial line: a count sent as text lines at 9600 baud, one line every 20 ms.
' The UART's transmit reaches a pin only through the peripheral pin select: the program maps
' U1TX (function 3) to RP7, which is RB7, itself; Hrsout_Pin makes RB7 an output.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Hserial_Baud = 9600
    Declare Hrsout_Pin PORTB.7
    Dim Lines As Byte
Main:
    RPOR3 = 3 << 8
    HSEROUTLN ["Hello"]
    For Lines = 1 To 12
        HRSOUTLN "Count: ", DEC Lines
        DelayMs 20
    Next
    Stop
