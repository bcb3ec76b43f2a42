' A line from a GPS receiver on RB6, echoed on RB7, both at 4800 baud: the program waits for
' the "$" that starts a sentence, keeps its text up to the carriage return (as much as the
' string holds) and sends the sentence back; a second without one sends "no fix".
' The mode word 188 is 4800 baud with true levels and 8 data bits: its bit time field is
' 1000000 / 4800 - 20 microseconds.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Sentence As String * 40
Main:
    SERIN PORTB.6, 188, 1000, NoFix, [WAIT("$"), Sentence]
    SEROUT PORTB.7, 188, ["$", Sentence, 13, 10]
    Stop
NoFix:
    SEROUT PORTB.7, 188, ["no fix", 13, 10]
    Stop
