;----------------------------------------------------------
; code produced by korvex24 1.0.3.7
; library and start-up code for pic24 and dspic33 devices, february 2017
;----------------------------------------------------------
;
.file "declarations_24hj.bas"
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
.equ IPC11, 0x00ba
.equ IPC11H, 0x00bb
.equ IPC15, 0x00c2
.equ IPC15H, 0x00c3
.equ IPC16, 0x00c4
.equ IPC16H, 0x00c5
.equ IPC17, 0x00c6
.equ IPC17H, 0x00c7
.equ INTTREG, 0x00e0
.equ INTTREGH, 0x00e1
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
.equ IC7BUF, 0x0158
.equ IC7BUFH, 0x0159
.equ IC7CON, 0x015a
.equ IC7CONH, 0x015b
.equ IC8BUF, 0x015c
.equ IC8BUFH, 0x015d
.equ IC8CON, 0x015e
.equ IC8CONH, 0x015f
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
.equ I2C1RCV, 0x0200
.equ I2C1RCVH, 0x0201
.equ I2CRCV, 0x0200
.equ I2CRCVH, 0x0201
.equ I2C1TRN, 0x0202
.equ I2C1TRNH, 0x0203
.equ I2CTRN, 0x0202
.equ I2CTRNH, 0x0203
.equ I2C1BRG, 0x0204
.equ I2C1BRGH, 0x0205
.equ I2C1CON, 0x0206
.equ I2C1CONH, 0x0207
.equ I2CCON, 0x0206
.equ I2CCONH, 0x0207
.equ I2C1STAT, 0x0208
.equ I2C1STATH, 0x0209
.equ I2CSTAT, 0x0208
.equ I2CSTATH, 0x0209
.equ I2C1ADD, 0x020a
.equ I2C1ADDH, 0x020b
.equ I2CADD, 0x020a
.equ I2CADDH, 0x020b
.equ I2C1MSK, 0x020c
.equ I2C1MSKH, 0x020d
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
.equ ADCBUF0, 0x0300
.equ ADCBUF0H, 0x0301
.equ AD1CON1, 0x0320
.equ AD1CON1H, 0x0321
.equ AD1CON2, 0x0322
.equ AD1CON2H, 0x0323
.equ AD1CON3, 0x0324
.equ AD1CON3H, 0x0325
.equ AD1CHS123, 0x0326
.equ AD1CHS123H, 0x0327
.equ AD1CHS0, 0x0328
.equ AD1CHS0H, 0x0329
.equ AD1PCFGL, 0x032c
.equ AD1PCFGLH, 0x032d
.equ ADPCFG, 0x032c
.equ ADPCFGH, 0x032d
.equ AD1CSSL, 0x0330
.equ AD1CSSLH, 0x0331
.equ AD1CON4, 0x0332
.equ AD1CON4H, 0x0333
.equ DMA0CON, 0x0380
.equ DMA0CONH, 0x0381
.equ DMA0REQ, 0x0382
.equ DMA0REQH, 0x0383
.equ DMA0STA, 0x0384
.equ DMA0STAH, 0x0385
.equ DMA0STB, 0x0386
.equ DMA0STBH, 0x0387
.equ DMA0PAD, 0x0388
.equ DMA0PADH, 0x0389
.equ DMA0CNT, 0x038a
.equ DMA0CNTH, 0x038b
.equ DMA1CON, 0x038c
.equ DMA1CONH, 0x038d
.equ DMA1REQ, 0x038e
.equ DMA1REQH, 0x038f
.equ DMA1STA, 0x0390
.equ DMA1STAH, 0x0391
.equ DMA1STB, 0x0392
.equ DMA1STBH, 0x0393
.equ DMA1PAD, 0x0394
.equ DMA1PADH, 0x0395
.equ DMA1CNT, 0x0396
.equ DMA1CNTH, 0x0397
.equ DMA2CON, 0x0398
.equ DMA2CONH, 0x0399
.equ DMA2REQ, 0x039a
.equ DMA2REQH, 0x039b
.equ DMA2STA, 0x039c
.equ DMA2STAH, 0x039d
.equ DMA2STB, 0x039e
.equ DMA2STBH, 0x039f
.equ DMA2PAD, 0x03a0
.equ DMA2PADH, 0x03a1
.equ DMA2CNT, 0x03a2
.equ DMA2CNTH, 0x03a3
.equ DMA3CON, 0x03a4
.equ DMA3CONH, 0x03a5
.equ DMA3REQ, 0x03a6
.equ DMA3REQH, 0x03a7
.equ DMA3STA, 0x03a8
.equ DMA3STAH, 0x03a9
.equ DMA3STB, 0x03aa
.equ DMA3STBH, 0x03ab
.equ DMA3PAD, 0x03ac
.equ DMA3PADH, 0x03ad
.equ DMA3CNT, 0x03ae
.equ DMA3CNTH, 0x03af
.equ DMA4CON, 0x03b0
.equ DMA4CONH, 0x03b1
.equ DMA4REQ, 0x03b2
.equ DMA4REQH, 0x03b3
.equ DMA4STA, 0x03b4
.equ DMA4STAH, 0x03b5
.equ DMA4STB, 0x03b6
.equ DMA4STBH, 0x03b7
.equ DMA4PAD, 0x03b8
.equ DMA4PADH, 0x03b9
.equ DMA4CNT, 0x03ba
.equ DMA4CNTH, 0x03bb
.equ DMA5CON, 0x03bc
.equ DMA5CONH, 0x03bd
.equ DMA5REQ, 0x03be
.equ DMA5REQH, 0x03bf
.equ DMA5STA, 0x03c0
.equ DMA5STAH, 0x03c1
.equ DMA5STB, 0x03c2
.equ DMA5STBH, 0x03c3
.equ DMA5PAD, 0x03c4
.equ DMA5PADH, 0x03c5
.equ DMA5CNT, 0x03c6
.equ DMA5CNTH, 0x03c7
.equ DMA6CON, 0x03c8
.equ DMA6CONH, 0x03c9
.equ DMA6REQ, 0x03ca
.equ DMA6REQH, 0x03cb
.equ DMA6STA, 0x03cc
.equ DMA6STAH, 0x03cd
.equ DMA6STB, 0x03ce
.equ DMA6STBH, 0x03cf
.equ DMA6PAD, 0x03d0
.equ DMA6PADH, 0x03d1
.equ DMA6CNT, 0x03d2
.equ DMA6CNTH, 0x03d3
.equ DMA7CON, 0x03d4
.equ DMA7CONH, 0x03d5
.equ DMA7REQ, 0x03d6
.equ DMA7REQH, 0x03d7
.equ DMA7STA, 0x03d8
.equ DMA7STAH, 0x03d9
.equ DMA7STB, 0x03da
.equ DMA7STBH, 0x03db
.equ DMA7PAD, 0x03dc
.equ DMA7PADH, 0x03dd
.equ DMA7CNT, 0x03de
.equ DMA7CNTH, 0x03df
.equ DMACS0, 0x03e0
.equ DMACS0H, 0x03e1
.equ DMACS1, 0x03e2
.equ DMACS1H, 0x03e3
.equ DSADR, 0x03e4
.equ DSADRH, 0x03e5
.equ C1CTRL1, 0x0400
.equ C1CTRL1H, 0x0401
.equ C1CTRL2, 0x0402
.equ C1CTRL2H, 0x0403
.equ C1VEC, 0x0404
.equ C1VECH, 0x0405
.equ C1FCTRL, 0x0406
.equ C1FCTRLH, 0x0407
.equ C1FIFO, 0x0408
.equ C1FIFOH, 0x0409
.equ C1INTF, 0x040a
.equ C1INTFH, 0x040b
.equ C1INTE, 0x040c
.equ C1INTEH, 0x040d
.equ C1EC, 0x040e
.equ C1ECH, 0x040f
.equ C1RERRCNT, 0x040e
.equ C1RERRCNTH, 0x040f
.equ C1TERRCNT, 0x040f
.equ C1TERRCNTH, 0x0410
.equ C1CFG1, 0x0410
.equ C1CFG1H, 0x0411
.equ C1CFG2, 0x0412
.equ C1CFG2H, 0x0413
.equ C1FEN1, 0x0414
.equ C1FEN1H, 0x0415
.equ C1FMSKSEL1, 0x0418
.equ C1FMSKSEL1H, 0x0419
.equ C1FMSKSEL2, 0x041a
.equ C1FMSKSEL2H, 0x041b
.equ C1BUFPNT1, 0x0420
.equ C1BUFPNT1H, 0x0421
.equ C1RXFUL1, 0x0420
.equ C1RXFUL1H, 0x0421
.equ C1BUFPNT2, 0x0422
.equ C1BUFPNT2H, 0x0423
.equ C1RXFUL2, 0x0422
.equ C1RXFUL2H, 0x0423
.equ C1BUFPNT3, 0x0424
.equ C1BUFPNT3H, 0x0425
.equ C1BUFPNT4, 0x0426
.equ C1BUFPNT4H, 0x0427
.equ C1RXOVF1, 0x0428
.equ C1RXOVF1H, 0x0429
.equ C1RXOVF2, 0x042a
.equ C1RXOVF2H, 0x042b
.equ C1RXM0SID, 0x0430
.equ C1RXM0SIDH, 0x0431
.equ C1TR01CON, 0x0430
.equ C1TR01CONH, 0x0431
.equ C1RXM0EID, 0x0432
.equ C1RXM0EIDH, 0x0433
.equ C1TR23CON, 0x0432
.equ C1TR23CONH, 0x0433
.equ C1RXM1SID, 0x0434
.equ C1RXM1SIDH, 0x0435
.equ C1TR45CON, 0x0434
.equ C1TR45CONH, 0x0435
.equ C1RXM1EID, 0x0436
.equ C1RXM1EIDH, 0x0437
.equ C1TR67CON, 0x0436
.equ C1TR67CONH, 0x0437
.equ C1RXM2SID, 0x0438
.equ C1RXM2SIDH, 0x0439
.equ C1RXM2EID, 0x043a
.equ C1RXM2EIDH, 0x043b
.equ C1RXD, 0x0440
.equ C1RXDH, 0x0441
.equ C1RXF0SID, 0x0440
.equ C1RXF0SIDH, 0x0441
.equ C1RXF0EID, 0x0442
.equ C1RXF0EIDH, 0x0443
.equ C1TXD, 0x0442
.equ C1TXDH, 0x0443
.equ C1RXF1SID, 0x0444
.equ C1RXF1SIDH, 0x0445
.equ C1RXF1EID, 0x0446
.equ C1RXF1EIDH, 0x0447
.equ C1RXF2SID, 0x0448
.equ C1RXF2SIDH, 0x0449
.equ C1RXF2EID, 0x044a
.equ C1RXF2EIDH, 0x044b
.equ C1RXF3SID, 0x044c
.equ C1RXF3SIDH, 0x044d
.equ C1RXF3EID, 0x044e
.equ C1RXF3EIDH, 0x044f
.equ C1RXF4SID, 0x0450
.equ C1RXF4SIDH, 0x0451
.equ C1RXF4EID, 0x0452
.equ C1RXF4EIDH, 0x0453
.equ C1RXF5SID, 0x0454
.equ C1RXF5SIDH, 0x0455
.equ C1RXF5EID, 0x0456
.equ C1RXF5EIDH, 0x0457
.equ C1RXF6SID, 0x0458
.equ C1RXF6SIDH, 0x0459
.equ C1RXF6EID, 0x045a
.equ C1RXF6EIDH, 0x045b
.equ C1RXF7SID, 0x045c
.equ C1RXF7SIDH, 0x045d
.equ C1RXF7EID, 0x045e
.equ C1RXF7EIDH, 0x045f
.equ C1RXF8SID, 0x0460
.equ C1RXF8SIDH, 0x0461
.equ C1RXF8EID, 0x0462
.equ C1RXF8EIDH, 0x0463
.equ C1RXF9SID, 0x0464
.equ C1RXF9SIDH, 0x0465
.equ C1RXF9EID, 0x0466
.equ C1RXF9EIDH, 0x0467
.equ C1RXF10SID, 0x0468
.equ C1RXF10SIDH, 0x0469
.equ C1RXF10EID, 0x046a
.equ C1RXF10EIDH, 0x046b
.equ C1RXF11SID, 0x046c
.equ C1RXF11SIDH, 0x046d
.equ C1RXF11EID, 0x046e
.equ C1RXF11EIDH, 0x046f
.equ C1RXF12SID, 0x0470
.equ C1RXF12SIDH, 0x0471
.equ C1RXF12EID, 0x0472
.equ C1RXF12EIDH, 0x0473
.equ C1RXF13SID, 0x0474
.equ C1RXF13SIDH, 0x0475
.equ C1RXF13EID, 0x0476
.equ C1RXF13EIDH, 0x0477
.equ C1RXF14SID, 0x0478
.equ C1RXF14SIDH, 0x0479
.equ C1RXF14EID, 0x047a
.equ C1RXF14EIDH, 0x047b
.equ C1RXF15SID, 0x047c
.equ C1RXF15SIDH, 0x047d
.equ C1RXF15EID, 0x047e
.equ C1RXF15EIDH, 0x047f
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
.equ RPINR10, 0x0694
.equ RPINR10H, 0x0695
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
.equ RPINR26, 0x06b4
.equ RPINR26H, 0x06b5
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
.equ PLLFBD, 0x0746
.equ PLLFBDH, 0x0747
.equ OSCTUN, 0x0748
.equ OSCTUNH, 0x0749
.equ BSRAM, 0x0750
.equ BSRAMH, 0x0751
.equ SSRAM, 0x0752
.equ SSRAMH, 0x0753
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
.equ FBS, 0xf80000
.equ FSS, 0xf80002
.equ FGS, 0xf80004
.equ FOSCSEL, 0xf80006
.equ FOSC, 0xf80008
.equ FWDT, 0xf8000a
.equ FPOR, 0xf8000c
.equ FICD, 0xf8000e
.equ FUID0, 0xf80010
.equ FUID1, 0xf80012
.equ FUID2, 0xf80014
.equ FUID3, 0xf80016
.global _stacksize
.equ _stacksize, 120
  .section .user16_0x0878,address(0x0878),bss
.global Reading
Reading: .space 2
.def Reading
  .val Reading
  .scl 2
  .size 2
  .type 016
.endef
.set ReadingH, 0x0879
  .section .user32_0x087a,address(0x087a),bss
.global Total
Total: .space 4
.def Total
  .val Total
  .scl 2
  .size 4
  .type 05
.endef
.set TotalH, 0x087b
.set TotalHH, 0x087c
.set TotalHHH, 0x087d
.global Ratio
Ratio: .space 4
.def Ratio
  .val Ratio
  .scl 2
  .size 4
  .type 06
.endef
.set RatioH, 0x087f
.set RatioHH, 0x0880
.set RatioHHH, 0x0881
  .section .user64_0x0882,address(0x0882),bss
.global Wide
Wide: .space 8
.def Wide
  .val Wide
  .scl 2
  .size 8
  .type 07
.endef
.set WideH, 0x0883
.set WideHH, 0x0884
.set WideHHH, 0x0885
.set WideHHHH, 0x0886
.set WideHHHHH, 0x0887
.set WideHHHHHH, 0x0888
.set WideHHHHHHH, 0x0889
  .section .user8_0x088a,address(0x088a),bss
.global Tally
Tally: .space 1
.def Tally
  .val Tally
  .scl 2
  .size 1
  .type 014
.endef
.global _b__vr1
_b__vr1: .space 1
.def _b__vr1
  .val _b__vr1
  .scl 2
  .size 1
  .type 014
.endef
  .section .user16a_0x088c,address(0x088c),bss
.global Samples
Samples: .space 16
.def Samples
  .val Samples
  .scl 2
  .dim 8
  .size 16
  .type 075
.endef
.set SamplesH, 0x088d
.set Samples_0, 0x088c
.set Samples_0H, 0x088d
.set Samples_1, 0x088e
.set Samples_1H, 0x088f
.set Samples_2, 0x0890
.set Samples_2H, 0x0891
.set Samples_3, 0x0892
.set Samples_3H, 0x0893
.set Samples_4, 0x0894
.set Samples_4H, 0x0895
.set Samples_5, 0x0896
.set Samples_5H, 0x0897
.set Samples_6, 0x0898
.set Samples_6H, 0x0899
.set Samples_7, 0x089a
.set Samples_7H, 0x089b
  .section .users_0x089c,address(0x089c),bss
.global Name
Name: .space 13
.def Name
  .val Name
  .scl 2
  .dim 13
  .size 13
  .type 062
.endef
.set Name_0, 0x089c
.set Name_1, 0x089d
.set Name_2, 0x089e
.set Name_3, 0x089f
.set Name_4, 0x08a0
.set Name_5, 0x08a1
.set Name_6, 0x08a2
.set Name_7, 0x08a3
.set Name_8, 0x08a4
.set Name_9, 0x08a5
.set Name_10, 0x08a6
.set Name_11, 0x08a7
.set Name_12, 0x08a8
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
.set Ready, 0x088b
.set Limit, 100
.set Half, 50
.set __xtal, 16000000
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
.global Start
Start:
; rd_i000001_f001_000015_p000016,0 mkr$ in [declarations_24hj.bas] nop
    Nop
;[s_asm]
        Mov #Half, W0
        Mov W0, Reading
        Inc Tally
        Bset Tally, #1
;[e_asm]
    Clrwdt
; rd_i000002_f001_000023_p000016,0 mkr$ in [declarations_24hj.bas] goto start
    Goto Start
; rd_i000003_f001_000024_p000016,0 mkr$ in [declarations_24hj.bas] stop
1:
    Bra 1b
; rd_i000004_f001_000002_p000016,0 mkr$ in [declarations_24hj.bas] stop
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
.section __FOSCSEL.sec, code
.global __FOSCSEL
__FOSCSEL: .pword 0x00f8
.section __FWDT.sec, code
.global __FWDT
__FWDT: .pword 0x007f
.section __FICD.sec, code
.global __FICD
__FICD: .pword 0x00df
    .end
