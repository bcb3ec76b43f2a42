' A first program: loops that compute, conditions that decide and a table. It counts the
' primes below 100 by trial division and keeps them in a table, follows the Collatz sequence
' of 27 down to 1, and sorts the count into a class.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Number As Byte
    Dim Divisor As Byte
    Dim Primes As Byte
    Dim Largest As Byte
    Dim Prime As Bit
    Dim Value As Word
    Dim Peak As Word
    Dim Steps As Word
    Dim Class As Byte
    Dim PrimeList[25] As Byte
    Symbol Limit = 100
Main:
    Number = 2
    While Number < Limit
        Prime = 1
        Divisor = 2
        While Divisor * Divisor <= Number
            If Number // Divisor = 0 Then
                Prime = 0
                Break
            EndIf
            Divisor = Divisor + 1
        Wend
        If Prime = 1 Then
            PrimeList[Primes] = Number
            Primes = Primes + 1
            Largest = Number
        EndIf
        Number = Number + 1
    Wend

    Value = 27
    Repeat
        If Value // 2 = 0 Then
            Value = Value / 2
        Else
            Value = Value * 3 + 1
        EndIf
        If Value > Peak Then Peak = Value
        Steps = Steps + 1
    Until Value = 1

    Select Primes
    Case 0
        Class = 0
    Case 1 To 9
        Class = 1
    Case 25, 168
        Class = 2
    Case Else
        Class = 3
    EndSelect
    Stop
