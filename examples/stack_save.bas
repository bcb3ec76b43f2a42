' A subroutine that borrows its caller's counters and a W register: it saves them on the
' stack with PUSH, works with them (the sum of the squares from 1 to 10), and gives them back
' with POP in the reverse order, so the caller's loop goes on where it was. The caller keeps a
' count of its own in W8 across the calls.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim I As Byte
    Dim Total As Word
    Dim Squares As Word
    Dim Calls As Byte
    Dim Kept As Word
    Dim Seen[5] As Word
Main:
    Total = 0
    Calls = 0
    Asm
        mov #100, w8
    EndAsm
    For I = 1 To 5
        Total = Total + I
        GoSub Sum_Squares
        Seen[I - 1] = Total
        Asm
            inc w8, w8
        EndAsm
    Next
    Asm
        mov w8, Kept
    EndAsm
    Stop

' The sum of the squares from 1 to 10 into Squares, counted in I and Total.
Sum_Squares:
    Push I, Total
    Push ALL_WREG
    Total = 0
    For I = 1 To 10
        Total = Total + I * I
    Next
    Squares = Total
    Asm
        clr w8
    EndAsm
    Pop ALL_WREG
    Pop Total, I
    Inc Calls
    Return
