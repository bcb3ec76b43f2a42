' Blink: an LED on RB5 flashes once a second, and the flashes are counted. The internal fast
' RC oscillator of the device's default configuration runs at 8 MHz, so the delays keep time
' on a part.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Blinks As Word
    Symbol LED = PORTB.5

Main:
    Blinks = 0
    Output LED
Again:
    High LED
    DelayMs 500
    Low LED
    DelayMs 500
    Inc Blinks
    GoTo Again
