' The integer built-in functions: dice thrown by the random generator and counted, the perfect
' squares below 1000 found by their integer square roots, the digit sum of a 32-bit number, a
' sine wave of one byte a sample, the highest bit of a mask, and a number read from a text.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Throws[6] As Byte
    Dim Die As Byte
    Dim I As Word
    Dim Root As Word
    Dim Squares As Byte
    Dim Big As Dword = 4000000123
    Dim DigitSum As Byte
    Dim Wave[16] As SByte
    Dim Top As Byte
    Dim Spread As Word
    Dim Text As String * 8
    Dim Number As Word
Main:
    Seed 1234
    For I = 1 To 120
        Die = Random // 6
        Throws[Die] = Throws[Die] + 1
    Next

    For I = 1 To 999
        Root = ISqr I
        If Root * Root = I Then Squares = Squares + 1
    Next

    For I = 0 To 9
        DigitSum = DigitSum + Dig Big, I
    Next

    For I = 0 To 15
        Wave[I] = ISin(I * 16)
    Next

    Top = Ncd 1000
    Spread = Abs(Wave[4] - Wave[12])
    Text = "4096"
    Number = Val(Text, Dec) + 1
    Stop
