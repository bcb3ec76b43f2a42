    Device = 24FJ64GA002
    Dim Ticks As Word
    Dim Sum As Word
    Dim Big As Dword
    Dim Bits As Byte
    Dim Lev As Byte
Again:
    Asm
        mov Ticks, w0
        inc w0, w0
        mov w0, Ticks
        add Sum
        mov #Lev, w1
        mov.b [w1], w0
        ze w0, w0
        lsr w0, #2, w0
        and w0, #1, w0
        mov #Bits, w1
        btss w0, #0
        bclr.b [w1], #3
        btsc w0, #0
        bset.b [w1], #3
        mov Big, w0
        mov Big+2, w1
        add w0, #5, w0
        addc w1, #0, w1
        mov w0, Big
        mov w1, Big+2
        inc.b Lev
        mov Sum, w2
        cp w2, #10
        bra ge, 1f
        sub w2, #3, w2
1:
        mov w2, [w15++]
        mov [--w15], w3
        rcall Helper
        mov #100, w2
        mov #7, w4
        mul.uu w2, w4, w6
        mov w6, Sum
        repeat #2
        rlc w3, w3
    EndAsm
    GoTo Again
Helper:
    Asm
        push w0
        mov #0x0A5A, w0
        btst.z w0, #3
        pop w0
        return
    EndAsm
