' Keys of a PS/2 keyboard and codes of an NEC infrared remote, echoed as text over UART 1 at
' 9600 baud: each key's character as it is typed (Enter ends the line), and each code of the
' remote on a line of its own, its address and its command. The loop reads the keyboard, which
' waits 50 ms at most for a key and keeps the keys typed in between, then the remote for
' 100 ms at most. The keyboard's clock is on RB4 and its data on RB5, the remote's receiver
' output on RB3; U1TX goes out on RB7 through the peripheral pin select (RP7, function 3).
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Hserial_Baud = 9600
    Declare Hrsout_Pin PORTB.7
    Declare Keyboard_Clk_Pin PORTB.4
    Declare Keyboard_Dta_Pin PORTB.5
    Declare IrIn_Pin PORTB.3
    Include "ps2_keyboard.inc"
    Include "ir_nec.inc"
    Dim Key As Byte
    Dim Code As Word
    Dim Address As Byte
    Dim Command As Byte
Main:
    RPOR3 = 3 << 8
    HSEROUTLN ["Ready"]
Again:
    Key = KEYBOARD_IN
    If Key = 13 Then
        HRSOUT 13, 10
    ElseIf Key > 0 Then
        HRSOUT Key
    EndIf
Remote:
    Code = IRIN
    If Code <> 65535 Then
        Address = Code & 255
        Command = Code >> 8
        HRSOUTLN "Remote ", DEC Address, " ", DEC Command
    EndIf
    GoTo Again
