' Tables: a word table of squares filled by a counted loop, a byte table filled from a list and
' sorted in place by insertion sort, and the sum and the largest difference of neighbours read
' back from them.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Squares[10] As Word
    Dim Marks[8] As Byte
    Dim I As Byte
    Dim J As Byte
    Dim Key As Byte
    Dim Sum As Dword
    Dim Gap As Byte
    Dim Widest As Byte
Main:
    For I = 0 To 9
        Squares[I] = I * I
    Next
    For I = 0 To 9
        Sum = Sum + Squares[I]
    Next

    Marks = 71, 12, 99, 35, 12, 250, 3, 64
    For I = 1 To 7
        Key = Marks[I]
        J = I
        While J > 0
            If Marks[J - 1] <= Key Then Break
            Marks[J] = Marks[J - 1]
            J = J - 1
        Wend
        Marks[J] = Key
    Next
    For I = 1 To 7
        Gap = Marks[I] - Marks[I - 1]
        If Gap > Widest Then Widest = Gap
    Next
    Stop
