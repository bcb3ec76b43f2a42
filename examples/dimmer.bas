' A dimmer's front panel: a potentiometer on AN0 (RA0) sets the level, read with ADIN; a push
' button on RB10, to ground against a pull-up, turns the lamp output on RB5 on and off. Each
' change goes out over UART 1 (U1TX mapped to RP7, RB7) as a line such as "ON 42%".
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Hserial_Baud = 9600
    Declare Hrsout_Pin PORTB.7
    Declare Button_Delay = 20
    Dim Level As Word
    Dim Percent As Byte
    Dim Shown As Byte
    Dim Lamp As Byte
    Dim Changed As Byte
    Dim Work As Byte
Main:
    RPOR3 = 3 << 8
    Low PORTB.5
    Lamp = 0
    Work = 0
    Shown = 255
Again:
    Changed = 0
    ' Debounced, no auto-repeat: one toggle a press however long it is held.
    BUTTON PORTB.10, 0, 255, 0, Work, 1, Pressed
Measure:
    ADIN 0, Level
    ' The 10-bit code as a percentage: Level x 100 / 1024.
    Percent = (Level * 25) >> 8
    If Percent <> Shown Then Changed = 1
    If Changed = 1 Then
        Shown = Percent
        If Lamp = 1 Then
            HSEROUTLN ["ON ", DEC Percent, "%"]
        Else
            HSEROUTLN ["OFF ", DEC Percent, "%"]
        EndIf
    EndIf
    DelayMs 10
    GoTo Again
Pressed:
    If Lamp = 1 Then
        Lamp = 0
        Low PORTB.5
    Else
        Lamp = 1
        High PORTB.5
    EndIf
    Changed = 1
    GoTo Measure
