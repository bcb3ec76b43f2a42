' Doorbell: a small speaker on RB4 plays a two-tone chime, a short tune, then dials a number
' down a phone line, and rests until the next ring. At Xtal 32 the tones are scaled to the
' crystal, so the chime sounds at the pitch written here.
    Device = 24FJ64GA002
    Declare Xtal = 32
    Symbol Speaker = PORTB.4
    Dim Rings As Byte

Main:
    Rings = 0
Ring:
    ' Ding, dong: the two tones of the chime, then both at once as they fade.
    FreqOut Speaker, 120, 660
    FreqOut Speaker, 120, 523
    FreqOut Speaker, 60, 660, 523
Tune:
    Sound Speaker, [90, 4, 100, 4, 110, 8, 0, 2]
Dial:
    DTMFOut Speaker, 60, 30, [5, 5, 5, 1, 2, 3, 4]
    Inc Rings
Rest:
    DelayMs 1000
    GoTo Ring
