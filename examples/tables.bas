' Tables in program memory: a quarter of a sine wave read by index to build a whole wave of 64
' samples, a message kept as bytes and measured, weighed by an initialised array, and a code
' table of primes that carries its own size.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Wave[64] As Word
    Dim Weights[4] As Byte = 1, 3, 7, 9
    Dim Primes As Code = As Word 2, 3, 5, 7, 11, 13, SizeOf_Table
    Dim I As Byte
    Dim K As Byte
    Dim Part As Byte
    Dim Char As Byte
    Dim Length As Byte
    Dim Checksum As Word
    Dim Weighed As Word
    Dim PrimeSum As Word
    Dim Many As Byte
    Dim Size As Word
Main:
    For I = 0 To 63
        Part = I / 16
        K = I // 16
        If Part = 1 Or Part = 3 Then K = 16 - K
        If Part < 2 Then
            Wave[I] = 32768 + CRead16 Quarter[K]
        Else
            Wave[I] = 32768 - CRead16 Quarter[K]
        EndIf
    Next

    Length = 0
    Repeat
        Char = CRead8 Message[Length]
        If Char = 0 Then Break
        Checksum = Checksum + Char
        Length = Length + 1
    Until Length = 255
    For I = 0 To 3
        Weighed = Weighed + Weights[I] * CRead8 Message[I]
    Next

    Size = CRead16 Primes[6]
    Many = Size / 2 - 1
    For I = 0 To Many - 1
        PrimeSum = PrimeSum + CRead16 Primes[I]
    Next
    Stop

Quarter: CData As Word 0, 3212, 6393, 9512, 12539, 15446, 18204, 20787, 23170, 25329,
    27245, 28898, 30273, 31356, 32137, 32609, 32767
Message: CData "Hello, tables!", 0
