 .macro twice a
 .word \a, \a
 .endm
 .data
v: twice 5
 .byte 1,2,3
 .ascii "hi"
 .section .const, code
 .pword 0x123456
