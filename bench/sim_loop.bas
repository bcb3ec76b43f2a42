' The simulator benchmark of bench/chain.sh: a loop of moves, arithmetic, shifts, a bit test,
' a compare and branches, run for a fixed number of cycles.
    Device = 33FJ128GP802
    Declare Xtal = 8
    Dim Total As Word
    Dim Steps As Word
Main:
    Asm
        mov #0x0900, w1
        mov #100, w8
        clr w3
    EndAsm
Again:
    Asm
        add w2, w3, w4
        sub w4, #1, w5
        mov w5, [w1++]
        mov [--w1], w6
        sl w6, #2, w7
        xor w7, w4, w2
        mov w2, Total
        inc Steps
        btsc w2, #3
        inc w3, w3
        cp w3, w8
        bra nz, 1f
        clr w3
1:
    EndAsm
    GoTo Again
