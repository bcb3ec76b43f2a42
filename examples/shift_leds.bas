' Shift LEDs: a bar of sixteen LEDs behind two chained 74HC595 shift registers shows, on its
' upper eight, the eight switches that a 74HC165 reads, and on its lower eight a light that
' runs along one place a step. Each step loads the switches into the 165 and shifts them in,
' then shifts the sixteen bits out to the bar and latches them onto the LEDs.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Symbol LedData = PORTB.0
    Symbol LedClock = PORTB.1
    Symbol LedLatch = PORTB.2
    Symbol SwitchData = PORTB.3
    Symbol SwitchClock = PORTB.4
    Symbol SwitchLoad = PORTB.5
    Dim Switches As Byte
    Dim Runner As Byte
    Dim Steps As Byte

Main:
    Low LedLatch
    High SwitchLoad
    Runner = 1
    For Steps = 1 To 16
Next_step:
        ' The 165 takes its inputs while its load pin is low.
        Low SwitchLoad
        High SwitchLoad
        Switches = SHIN SwitchData, SwitchClock, MSBPRE, 8
        SHOUT LedData, LedClock, MSBFIRST, [Switches, Runner]
        High LedLatch
        Low LedLatch
        Runner = Runner << 1
        If Runner = 0 Then Runner = 1
        DelayMs 1
    Next
    Stop
