' A servo and a dimmer on one knob: a potentiometer with a capacitor on RA0, read with POT,
' positions a hobby servo on RB3 (a pulse of 1 to 2 ms every 20 ms, written with SERVO) and
' sets the brightness of an LED on RB5, driven by output compare 1 at 1 kHz with HPWM. A
' sensor's echo on RB1 is measured with PULSIN each round, in 10-cycle counts of 2.5 us.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare CCP1_PIN = PORTB.5
    Dim Knob As Byte
    Dim Width As Word
    Dim Echo As Word
    Dim Rounds As Word
Main:
    Low PORTB.3
    Rounds = 0
Again:
    Knob = POT PORTA.0, 255
    ' 1000 us at one end of the knob, 2020 us at the other.
    Width = Knob
    Width = Width * 4 + 1000
    SERVO PORTB.3, Width
    HPWM 1, Knob, 1000
    Echo = PULSIN PORTB.1, HIGH
    Rounds = Rounds + 1
Shown:
    DelayMs 15
    GoTo Again
