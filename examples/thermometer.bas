' A thermometer: a DS18B20 on RB4 measures, and the temperature goes out over UART 1 as a
' "T=23.5" line, whole degrees and tenths from the sixteenths the sensor gives, then as a
' "T=23.56" line, the sixteenths as a float with two places; "No sensor" when nothing
' answers the bus reset. U1TX is mapped to RP7 (RB7).
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare Hserial_Baud = 9600
    Declare Hrsout_Pin PORTB.7
    Symbol DQ = PORTB.4
    Dim TempL As Byte
    Dim TempH As Byte
    Dim Raw As Word
    Dim Whole As Word
    Dim Tenths As Byte
    Dim Celsius As Float
Main:
    RPOR3 = 3 << 8
    OWRITE DQ, 1, NoSensor, [$CC, $44]
    DelayMs 750
    OWRITE DQ, 1, [$CC, $BE]
    OREAD DQ, 2, [TempL, TempH]
    Raw = TempH * 256 + TempL
    Whole = Raw >> 4
    Tenths = ((Raw & 15) * 10) >> 4
    HSEROUTLN ["T=", DEC Whole, ".", DEC Tenths]
    Celsius = Raw * 0.0625
    HSEROUTLN ["T=", DEC2 Celsius]
    DelayMs 20
    Stop
NoSensor:
    HSEROUTLN ["No sensor"]
    DelayMs 20
    Stop
