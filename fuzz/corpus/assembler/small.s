 .text
 .global __reset
__reset:
 mov #0x1234, w0
 add w0, w1, w2
.set n, (3+4)*2
 .if n > 10
 nop
 .endif
loop: bra loop
