' A first program: loops that compute, conditions that decide, procedures and a table. It
' counts the primes below 100 by trial division and keeps them in a table, follows the
' Collatz sequence of 27 down to 1, sorts the count into a class, and sums squares that a
' procedure counts out in a loop of its own.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Number As Byte
    Dim Primes As Byte
    Dim Largest As Byte
    Dim Value As Word
    Dim Peak As Word
    Dim Steps As Word
    Dim Class As Byte
    Dim Span As Word
    Dim Squares As Word
    Dim PrimeList[25] As Byte
    Symbol Limit = 100

' 1 when N has no divisor from 2 up to its square root.
Proc IsPrime(N As Byte), Byte
    Dim Divisor As Byte
    Result = 0
    Divisor = 2
    While Divisor * Divisor <= N
        If N // Divisor = 0 Then Return
        Divisor = Divisor + 1
    Wend
    Result = 1
EndProc

' The next value of a Collatz sequence.
Proc Collatz(V As Word), Word
    If V // 2 = 0 Then
        Result = V / 2
    Else
        Result = V * 3 + 1
    EndIf
EndProc

' K squared, as the sum of the first K odd numbers.
Proc OddSum(K As Byte), Word
    Dim J As Byte
    Result = 0
    For J = 1 To K * 2 - 1 Step 2
        Result = Result + J
    Next
EndProc

Main:
    Number = 2
    While Number < Limit
        If IsPrime(Number) = 1 Then
            PrimeList[Primes] = Number
            Primes = Primes + 1
            Largest = Number
        EndIf
        Number = Number + 1
    Wend

    Value = 27
    Repeat
        Value = Collatz(Value)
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

    ' A call inside an expression, and a loop that calls a looping procedure every turn.
    Span = Largest * 2 + Collatz(Largest)
    For Number = 1 To Primes / 5
        Squares = Squares + OddSum(Number)
    Next
    Stop
