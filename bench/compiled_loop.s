;----------------------------------------------------------
; code produced by korvex24 1.0.3.7
; library and start-up code for pic24 and dspic33 devices, february 2017
;----------------------------------------------------------
;
.file "compiled_loop.bas"
.equ WREG0, 0x0000
.equ WREG0H, 0x0001
.equ WREG1, 0x0002
.equ WREG1H, 0x0003
.equ WREG2, 0x0004
.equ WREG2H, 0x0005
.equ WREG3, 0x0006
.equ WREG3H, 0x0007
.equ WREG4, 0x0008
.equ WREG4H, 0x0009
.equ WREG5, 0x000a
.equ WREG5H, 0x000b
.equ WREG6, 0x000c
.equ WREG6H, 0x000d
.equ WREG7, 0x000e
.equ WREG7H, 0x000f
.equ WREG8, 0x0010
.equ WREG8H, 0x0011
.equ WREG9, 0x0012
.equ WREG9H, 0x0013
.equ WREG10, 0x0014
.equ WREG10H, 0x0015
.equ WREG11, 0x0016
.equ WREG11H, 0x0017
.equ WREG12, 0x0018
.equ WREG12H, 0x0019
.equ WREG13, 0x001a
.equ WREG13H, 0x001b
.equ WREG14, 0x001c
.equ WREG14H, 0x001d
.equ WREG15, 0x001e
.equ WREG15H, 0x001f
.equ SPLIM, 0x0020
.equ SPLIMH, 0x0021
.equ PCL, 0x002e
.equ PCLH, 0x002f
.equ PCH, 0x0030
.equ PCHH, 0x0031
.equ TBLPAG, 0x0032
.equ TBLPAGH, 0x0033
.equ PSVPAG, 0x0034
.equ PSVPAGH, 0x0035
.equ RCOUNT, 0x0036
.equ RCOUNTH, 0x0037
.equ SR, 0x0042
.equ SRH, 0x0043
.equ CORCON, 0x0044
.equ CORCONH, 0x0045
.equ DISICNT, 0x0052
.equ DISICNTH, 0x0053
.equ CNEN1, 0x0060
.equ CNEN1H, 0x0061
.equ CNEN2, 0x0062
.equ CNEN2H, 0x0063
.equ CNPU1, 0x0068
.equ CNPU1H, 0x0069
.equ CNPU2, 0x006a
.equ CNPU2H, 0x006b
.equ INTCON1, 0x0080
.equ INTCON1H, 0x0081
.equ INTCON2, 0x0082
.equ INTCON2H, 0x0083
.equ IFS0, 0x0084
.equ IFS0H, 0x0085
.equ IFS1, 0x0086
.equ IFS1H, 0x0087
.equ IFS2, 0x0088
.equ IFS2H, 0x0089
.equ IFS3, 0x008a
.equ IFS3H, 0x008b
.equ IFS4, 0x008c
.equ IFS4H, 0x008d
.equ IEC0, 0x0094
.equ IEC0H, 0x0095
.equ IEC1, 0x0096
.equ IEC1H, 0x0097
.equ IEC2, 0x0098
.equ IEC2H, 0x0099
.equ IEC3, 0x009a
.equ IEC3H, 0x009b
.equ IEC4, 0x009c
.equ IEC4H, 0x009d
.equ IPC0, 0x00a4
.equ IPC0H, 0x00a5
.equ IPC1, 0x00a6
.equ IPC1H, 0x00a7
.equ IPC2, 0x00a8
.equ IPC2H, 0x00a9
.equ IPC3, 0x00aa
.equ IPC3H, 0x00ab
.equ IPC4, 0x00ac
.equ IPC4H, 0x00ad
.equ IPC5, 0x00ae
.equ IPC5H, 0x00af
.equ IPC6, 0x00b0
.equ IPC6H, 0x00b1
.equ IPC7, 0x00b2
.equ IPC7H, 0x00b3
.equ IPC8, 0x00b4
.equ IPC8H, 0x00b5
.equ IPC9, 0x00b6
.equ IPC9H, 0x00b7
.equ IPC10, 0x00b8
.equ IPC10H, 0x00b9
.equ IPC11, 0x00ba
.equ IPC11H, 0x00bb
.equ IPC12, 0x00bc
.equ IPC12H, 0x00bd
.equ IPC15, 0x00c2
.equ IPC15H, 0x00c3
.equ IPC16, 0x00c4
.equ IPC16H, 0x00c5
.equ IPC18, 0x00c8
.equ IPC18H, 0x00c9
.equ TMR1, 0x0100
.equ TMR1H, 0x0101
.equ PR1, 0x0102
.equ PR1H, 0x0103
.equ T1CON, 0x0104
.equ T1CONH, 0x0105
.equ TMR2, 0x0106
.equ TMR2H, 0x0107
.equ TMR3HLD, 0x0108
.equ TMR3HLDH, 0x0109
.equ TMR3, 0x010a
.equ TMR3H, 0x010b
.equ PR2, 0x010c
.equ PR2H, 0x010d
.equ PR3, 0x010e
.equ PR3H, 0x010f
.equ T2CON, 0x0110
.equ T2CONH, 0x0111
.equ T3CON, 0x0112
.equ T3CONH, 0x0113
.equ TMR4, 0x0114
.equ TMR4H, 0x0115
.equ TMR5HLD, 0x0116
.equ TMR5HLDH, 0x0117
.equ TMR5, 0x0118
.equ TMR5H, 0x0119
.equ PR4, 0x011a
.equ PR4H, 0x011b
.equ PR5, 0x011c
.equ PR5H, 0x011d
.equ T4CON, 0x011e
.equ T4CONH, 0x011f
.equ T5CON, 0x0120
.equ T5CONH, 0x0121
.equ IC1BUF, 0x0140
.equ IC1BUFH, 0x0141
.equ IC1CON, 0x0142
.equ IC1CONH, 0x0143
.equ IC2BUF, 0x0144
.equ IC2BUFH, 0x0145
.equ IC2CON, 0x0146
.equ IC2CONH, 0x0147
.equ IC3BUF, 0x0148
.equ IC3BUFH, 0x0149
.equ IC3CON, 0x014a
.equ IC3CONH, 0x014b
.equ IC4BUF, 0x014c
.equ IC4BUFH, 0x014d
.equ IC4CON, 0x014e
.equ IC4CONH, 0x014f
.equ IC5BUF, 0x0150
.equ IC5BUFH, 0x0151
.equ IC5CON, 0x0152
.equ IC5CONH, 0x0153
.equ OC1RS, 0x0180
.equ OC1RSH, 0x0181
.equ OC1R, 0x0182
.equ OC1RH, 0x0183
.equ OC1CON, 0x0184
.equ OC1CONH, 0x0185
.equ OC2RS, 0x0186
.equ OC2RSH, 0x0187
.equ OC2R, 0x0188
.equ OC2RH, 0x0189
.equ OC2CON, 0x018a
.equ OC2CONH, 0x018b
.equ OC3RS, 0x018c
.equ OC3RSH, 0x018d
.equ OC3R, 0x018e
.equ OC3RH, 0x018f
.equ OC3CON, 0x0190
.equ OC3CONH, 0x0191
.equ OC4RS, 0x0192
.equ OC4RSH, 0x0193
.equ OC4R, 0x0194
.equ OC4RH, 0x0195
.equ OC4CON, 0x0196
.equ OC4CONH, 0x0197
.equ OC5RS, 0x0198
.equ OC5RSH, 0x0199
.equ OC5R, 0x019a
.equ OC5RH, 0x019b
.equ OC5CON, 0x019c
.equ OC5CONH, 0x019d
.equ I2C1RCV, 0x0200
.equ I2C1RCVH, 0x0201
.equ I2C1TRN, 0x0202
.equ I2C1TRNH, 0x0203
.equ I2C1BRG, 0x0204
.equ I2C1BRGH, 0x0205
.equ I2C1CON, 0x0206
.equ I2C1CONH, 0x0207
.equ I2C1STAT, 0x0208
.equ I2C1STATH, 0x0209
.equ I2C1ADD, 0x020a
.equ I2C1ADDH, 0x020b
.equ I2C1MSK, 0x020c
.equ I2C1MSKH, 0x020d
.equ I2C2RCV, 0x0210
.equ I2C2RCVH, 0x0211
.equ I2C2TRN, 0x0212
.equ I2C2TRNH, 0x0213
.equ I2C2BRG, 0x0214
.equ I2C2BRGH, 0x0215
.equ I2C2CON, 0x0216
.equ I2C2CONH, 0x0217
.equ I2C2STAT, 0x0218
.equ I2C2STATH, 0x0219
.equ I2C2ADD, 0x021a
.equ I2C2ADDH, 0x021b
.equ I2C2MSK, 0x021c
.equ I2C2MSKH, 0x021d
.equ U1MODE, 0x0220
.equ U1MODEH, 0x0221
.equ U1STA, 0x0222
.equ U1STAH, 0x0223
.equ U1TXREG, 0x0224
.equ U1TXREGH, 0x0225
.equ U1RXREG, 0x0226
.equ U1RXREGH, 0x0227
.equ U1BRG, 0x0228
.equ U1BRGH, 0x0229
.equ U2MODE, 0x0230
.equ U2MODEH, 0x0231
.equ U2STA, 0x0232
.equ U2STAH, 0x0233
.equ U2TXREG, 0x0234
.equ U2TXREGH, 0x0235
.equ U2RXREG, 0x0236
.equ U2RXREGH, 0x0237
.equ U2BRG, 0x0238
.equ U2BRGH, 0x0239
.equ SPI1STAT, 0x0240
.equ SPI1STATH, 0x0241
.equ SPI1CON1, 0x0242
.equ SPI1CON1H, 0x0243
.equ SPI1CON2, 0x0244
.equ SPI1CON2H, 0x0245
.equ SPI1BUF, 0x0248
.equ SPI1BUFH, 0x0249
.equ SPI2STAT, 0x0260
.equ SPI2STATH, 0x0261
.equ SPI2CON1, 0x0262
.equ SPI2CON1H, 0x0263
.equ SPI2CON2, 0x0264
.equ SPI2CON2H, 0x0265
.equ SPI2BUF, 0x0268
.equ SPI2BUFH, 0x0269
.equ TRISA, 0x02c0
.equ TRISAH, 0x02c1
.equ PORTA, 0x02c2
.equ PORTAH, 0x02c3
.equ LATA, 0x02c4
.equ LATAH, 0x02c5
.equ ODCA, 0x02c6
.equ ODCAH, 0x02c7
.equ TRISB, 0x02c8
.equ TRISBH, 0x02c9
.equ PORTB, 0x02ca
.equ PORTBH, 0x02cb
.equ LATB, 0x02cc
.equ LATBH, 0x02cd
.equ ODCB, 0x02ce
.equ ODCBH, 0x02cf
.equ PADCFG1, 0x02fc
.equ PADCFG1H, 0x02fd
.equ ADC1BUF0, 0x0300
.equ ADC1BUF0H, 0x0301
.equ ADC1BUF1, 0x0302
.equ ADC1BUF1H, 0x0303
.equ ADC1BUF2, 0x0304
.equ ADC1BUF2H, 0x0305
.equ ADC1BUF3, 0x0306
.equ ADC1BUF3H, 0x0307
.equ ADC1BUF4, 0x0308
.equ ADC1BUF4H, 0x0309
.equ ADC1BUF5, 0x030a
.equ ADC1BUF5H, 0x030b
.equ ADC1BUF6, 0x030c
.equ ADC1BUF6H, 0x030d
.equ ADC1BUF7, 0x030e
.equ ADC1BUF7H, 0x030f
.equ ADC1BUF8, 0x0310
.equ ADC1BUF8H, 0x0311
.equ ADC1BUF9, 0x0312
.equ ADC1BUF9H, 0x0313
.equ ADC1BUFA, 0x0314
.equ ADC1BUFAH, 0x0315
.equ ADC1BUFB, 0x0316
.equ ADC1BUFBH, 0x0317
.equ ADC1BUFC, 0x0318
.equ ADC1BUFCH, 0x0319
.equ ADC1BUFD, 0x031a
.equ ADC1BUFDH, 0x031b
.equ ADC1BUFE, 0x031c
.equ ADC1BUFEH, 0x031d
.equ ADC1BUFF, 0x031e
.equ ADC1BUFFH, 0x031f
.equ AD1CON1, 0x0320
.equ AD1CON1H, 0x0321
.equ AD1CON2, 0x0322
.equ AD1CON2H, 0x0323
.equ AD1CON3, 0x0324
.equ AD1CON3H, 0x0325
.equ AD1CHS, 0x0328
.equ AD1CHSH, 0x0329
.equ AD1PCFG, 0x032c
.equ AD1PCFGH, 0x032d
.equ AD1CSSL, 0x0330
.equ AD1CSSLH, 0x0331
.equ PMCON, 0x0600
.equ PMCONH, 0x0601
.equ PMMODE, 0x0602
.equ PMMODEH, 0x0603
.equ PMADDR, 0x0604
.equ PMADDRH, 0x0605
.equ PMDOUT1, 0x0604
.equ PMDOUT1H, 0x0605
.equ PMDOUT2, 0x0606
.equ PMDOUT2H, 0x0607
.equ PMDIN1, 0x0608
.equ PMDIN1H, 0x0609
.equ PMDIN2, 0x060a
.equ PMDIN2H, 0x060b
.equ PMAEN, 0x060c
.equ PMAENH, 0x060d
.equ PMSTAT, 0x060e
.equ PMSTATH, 0x060f
.equ ALRMVAL, 0x0620
.equ ALRMVALH, 0x0621
.equ ALCFGRPT, 0x0622
.equ ALCFGRPTH, 0x0623
.equ RTCVAL, 0x0624
.equ RTCVALH, 0x0625
.equ RCFGCAL, 0x0626
.equ RCFGCALH, 0x0627
.equ CMCON, 0x0630
.equ CMCONH, 0x0631
.equ CVRCON, 0x0632
.equ CVRCONH, 0x0633
.equ CRCCON, 0x0640
.equ CRCCONH, 0x0641
.equ CRCXOR, 0x0642
.equ CRCXORH, 0x0643
.equ CRCDAT, 0x0644
.equ CRCDATH, 0x0645
.equ CRCWDAT, 0x0646
.equ CRCWDATH, 0x0647
.equ RPINR0, 0x0680
.equ RPINR0H, 0x0681
.equ RPINR1, 0x0682
.equ RPINR1H, 0x0683
.equ RPINR3, 0x0686
.equ RPINR3H, 0x0687
.equ RPINR4, 0x0688
.equ RPINR4H, 0x0689
.equ RPINR7, 0x068e
.equ RPINR7H, 0x068f
.equ RPINR8, 0x0690
.equ RPINR8H, 0x0691
.equ RPINR9, 0x0692
.equ RPINR9H, 0x0693
.equ RPINR11, 0x0696
.equ RPINR11H, 0x0697
.equ RPINR18, 0x06a4
.equ RPINR18H, 0x06a5
.equ RPINR19, 0x06a6
.equ RPINR19H, 0x06a7
.equ RPINR20, 0x06a8
.equ RPINR20H, 0x06a9
.equ RPINR21, 0x06aa
.equ RPINR21H, 0x06ab
.equ RPINR22, 0x06ac
.equ RPINR22H, 0x06ad
.equ RPINR23, 0x06ae
.equ RPINR23H, 0x06af
.equ RPOR0, 0x06c0
.equ RPOR0H, 0x06c1
.equ RPOR1, 0x06c2
.equ RPOR1H, 0x06c3
.equ RPOR2, 0x06c4
.equ RPOR2H, 0x06c5
.equ RPOR3, 0x06c6
.equ RPOR3H, 0x06c7
.equ RPOR4, 0x06c8
.equ RPOR4H, 0x06c9
.equ RPOR5, 0x06ca
.equ RPOR5H, 0x06cb
.equ RPOR6, 0x06cc
.equ RPOR6H, 0x06cd
.equ RPOR7, 0x06ce
.equ RPOR7H, 0x06cf
.equ RCON, 0x0740
.equ RCONH, 0x0741
.equ OSCCON, 0x0742
.equ OSCCONH, 0x0743
.equ OSCCONL, 0x0742
.equ OSCCONLH, 0x0743
.equ OSCCONH, 0x0743
.equ OSCCONHH, 0x0744
.equ CLKDIV, 0x0744
.equ CLKDIVH, 0x0745
.equ OSCTUN, 0x0748
.equ OSCTUNH, 0x0749
.equ NVMCON, 0x0760
.equ NVMCONH, 0x0761
.equ NVMKEY, 0x0766
.equ NVMKEYH, 0x0767
.equ PMD1, 0x0770
.equ PMD1H, 0x0771
.equ PMD2, 0x0772
.equ PMD2H, 0x0773
.equ PMD3, 0x0774
.equ PMD3H, 0x0775
C=0
Z=1
OV=2
N=3
ra=4
dc=8
ipl0=5
ipl1=6
ipl2=7
pp_psv=2
pp_urxda=0
pp_oerr=1
pp_utxbf=9
pp_utxen=10
pp_u1txif=12
pp_sen=0
pp_rsen=1
pp_pen=2
pp_rcen=3
pp_acken=4
pp_ackdt=5
pp_tbf=0
pp_r_w=2
pp_i2cov=6
pp_trstat=14
pp_adon=15
.equ CONFIG2, 0xabfc
.equ CONFIG1, 0xabfe
.global _stacksize
.equ _stacksize, 120
  .section .user16_0x0878,address(0x0878),bss
.global Ticks
Ticks: .space 2
.def Ticks
  .val Ticks
  .scl 2
  .size 2
  .type 016
.endef
.set TicksH, 0x0879
.global Sum
Sum: .space 2
.def Sum
  .val Sum
  .scl 2
  .size 2
  .type 016
.endef
.set SumH, 0x087b
  .section .user32_0x087c,address(0x087c),bss
.global Big
Big: .space 4
.def Big
  .val Big
  .scl 2
  .size 4
  .type 05
.endef
.set BigH, 0x087d
.set BigHH, 0x087e
.set BigHHH, 0x087f
  .section .user8_0x0880,address(0x0880),bss
.global Bits
Bits: .space 1
.def Bits
  .val Bits
  .scl 2
  .size 1
  .type 014
.endef
.global Lev
Lev: .space 1
.def Lev
  .val Lev
  .scl 2
  .size 1
  .type 014
.endef
.set dWREG0, 0x0000
.set dWREG0H, 0x0001
.set dWREG0HH, 0x0002
.set dWREG0HHH, 0x0003
.set dWREG1, 0x0002
.set dWREG1H, 0x0003
.set dWREG1HH, 0x0004
.set dWREG1HHH, 0x0005
.set dWREG2, 0x0004
.set dWREG2H, 0x0005
.set dWREG2HH, 0x0006
.set dWREG2HHH, 0x0007
.set dWREG3, 0x0006
.set dWREG3H, 0x0007
.set dWREG3HH, 0x0008
.set dWREG3HHH, 0x0009
.set dWREG4, 0x0008
.set dWREG4H, 0x0009
.set dWREG4HH, 0x000a
.set dWREG4HHH, 0x000b
.set dWREG5, 0x000a
.set dWREG5H, 0x000b
.set dWREG5HH, 0x000c
.set dWREG5HHH, 0x000d
.set dWREG6, 0x000c
.set dWREG6H, 0x000d
.set dWREG6HH, 0x000e
.set dWREG6HHH, 0x000f
.set dWREG7, 0x000e
.set dWREG7H, 0x000f
.set dWREG7HH, 0x0010
.set dWREG7HHH, 0x0011
.set dWREG8, 0x0010
.set dWREG8H, 0x0011
.set dWREG8HH, 0x0012
.set dWREG8HHH, 0x0013
.set fWREG0, 0x0000
.set fWREG0H, 0x0001
.set fWREG0HH, 0x0002
.set fWREG0HHH, 0x0003
.set fWREG1, 0x0002
.set fWREG1H, 0x0003
.set fWREG1HH, 0x0004
.set fWREG1HHH, 0x0005
.set fWREG2, 0x0004
.set fWREG2H, 0x0005
.set fWREG2HH, 0x0006
.set fWREG2HHH, 0x0007
.set fWREG3, 0x0006
.set fWREG3H, 0x0007
.set fWREG3HH, 0x0008
.set fWREG3HHH, 0x0009
.set fWREG4, 0x0008
.set fWREG4H, 0x0009
.set fWREG4HH, 0x000a
.set fWREG4HHH, 0x000b
.set fWREG5, 0x000a
.set fWREG5H, 0x000b
.set fWREG5HH, 0x000c
.set fWREG5HHH, 0x000d
.set fWREG6, 0x000c
.set fWREG6H, 0x000d
.set fWREG6HH, 0x000e
.set fWREG6HHH, 0x000f
.set fWREG7, 0x000e
.set fWREG7H, 0x000f
.set fWREG7HH, 0x0010
.set fWREG7HHH, 0x0011
.set fWREG8, 0x0010
.set fWREG8H, 0x0011
.set fWREG8HH, 0x0012
.set fWREG8HHH, 0x0013
.set dbWREG0, 0x0000
.set dbWREG0H, 0x0001
.set dbWREG0HH, 0x0002
.set dbWREG0HHH, 0x0003
.set dbWREG0HHHH, 0x0004
.set dbWREG0HHHHH, 0x0005
.set dbWREG0HHHHHH, 0x0006
.set dbWREG0HHHHHHH, 0x0007
.set dbWREG2, 0x0004
.set dbWREG2H, 0x0005
.set dbWREG2HH, 0x0006
.set dbWREG2HHH, 0x0007
.set dbWREG2HHHH, 0x0008
.set dbWREG2HHHHH, 0x0009
.set dbWREG2HHHHHH, 0x000a
.set dbWREG2HHHHHHH, 0x000b
.set dbWREG4, 0x0008
.set dbWREG4H, 0x0009
.set dbWREG4HH, 0x000a
.set dbWREG4HHH, 0x000b
.set dbWREG4HHHH, 0x000c
.set dbWREG4HHHHH, 0x000d
.set dbWREG4HHHHHH, 0x000e
.set dbWREG4HHHHHHH, 0x000f
.set dbWREG6, 0x000c
.set dbWREG6H, 0x000d
.set dbWREG6HH, 0x000e
.set dbWREG6HHH, 0x000f
.set dbWREG6HHHH, 0x0010
.set dbWREG6HHHHH, 0x0011
.set dbWREG6HHHHHH, 0x0012
.set dbWREG6HHHHHHH, 0x0013
.set dbWREG8, 0x0010
.set dbWREG8H, 0x0011
.set dbWREG8HH, 0x0012
.set dbWREG8HHH, 0x0013
.set dbWREG8HHHH, 0x0014
.set dbWREG8HHHHH, 0x0015
.set dbWREG8HHHHHH, 0x0016
.set dbWREG8HHHHHHH, 0x0017
.set dbWREG10, 0x0014
.set dbWREG10H, 0x0015
.set dbWREG10HH, 0x0016
.set dbWREG10HHH, 0x0017
.set dbWREG10HHHH, 0x0018
.set dbWREG10HHHHH, 0x0019
.set dbWREG10HHHHHH, 0x001a
.set dbWREG10HHHHHHH, 0x001b
.text
korvex_code_start_:
.global __MathError
__MathError:
    Clr.w WREG0
    Clr.w WREG1
    Bclr.w INTCON1,#4
    Retfie
.text
.def korvex_main_start_
.val korvex_main_start_
.scl 2
.type 041
.endef
.global __reset
.global korvex_main_start_
korvex_main_start_:
__reset:
    Mov.w #0x0800,W15
    Mov.w #0x0876,W0
    Mov.w W0,SPLIM
    Nop
    Clr.w W0
    Mov.w W0,W14
    Repeat #12
    Mov.w W0,[++W14]
    Clr.w W14
    Clr.w TBLPAG
    Bset.w CORCON,#pp_psv
.def .bf
.val .
.scl 101
.line 1
.endef
.global Again
Again:
;[s_asm]
        Mov Ticks, W0
        Inc W0, W0
        Mov W0, Ticks
        Add Sum
        Mov #Lev, W1
        Mov.b [W1], W0
        Ze W0, W0
        Lsr W0, #2, W0
        And W0, #1, W0
        Mov #Bits, W1
        Btss W0, #0
        Bclr.b [W1], #3
        Btsc W0, #0
        Bset.b [W1], #3
        Mov Big, W0
        Mov Big+2, W1
        Add W0, #5, W0
        Addc W1, #0, W1
        Mov W0, Big
        Mov W1, Big+2
        Inc.b Lev
        Mov Sum, W2
        Cp W2, #10
        Bra GE, 1f
        Sub W2, #3, W2
1:
        Mov W2, [W15++]
        Mov [--W15], W3
        Rcall Helper
        Mov #100, W2
        Mov #7, W4
        Mul.uu W2, W4, W6
        Mov W6, Sum
        Repeat #2
        Rlc W3, W3
;[e_asm]
; rd_i000001_f001_000045_p000016,0 mkr$ in [compiled_loop.bas] goto again
    Goto Again
.global Helper
Helper:
;[s_asm]
        Push W0
        Mov #0x0a5a, W0
        Btst.Z W0, #3
        Pop W0
        Return
;[e_asm]
; rd_i000002_f001_000002_p000016,0 mkr$ in [compiled_loop.bas] stop
1:
    Bra 1b
.def .ef
.val .
.scl 101
.line 2
.endef
__eof:
.def korvex_main_start_
.val .
.scl -1
.endef
.section __CONFIG2.sec, code
.global __CONFIG2
__CONFIG2: .pword 0xf8ff
.section __CONFIG1.sec, code
.global __CONFIG1
__CONFIG1: .pword 0xbf7f
    .end
