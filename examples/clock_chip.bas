' Keeps a log of a clock chip's time: the chip (a DS1307-like part at I2C address $D0, its
' seconds, minutes and hours in registers 0 to 2 as BCD) sits on its own two wires, SDA on RB2
' and SCL on RB3, each pulled up to Vdd, and is driven with I2COUT and I2CIN on those pins; a
' 24LC256 EEPROM sits on the software I2C bus of the declared pins (SDA on RB0, SCL on RB1).
' The program sets the time to 12:59:58, then once a second reads the time back and writes it
' to the EEPROM, hours first, three bytes a reading, waiting out each 5 ms write cycle.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare SDA_Pin PORTB.0
    Declare SCL_Pin PORTB.1
    Symbol Clock = $D0
    Symbol Eeprom = $A0
    Symbol ClockSda = PORTB.2
    Symbol ClockScl = PORTB.3
    Symbol Readings = 4
    Dim Seconds As Byte
    Dim Minutes As Byte
    Dim Hours As Byte
    Dim Reading As Byte
    Dim Addr As Word
Main:
    Seconds = $58
    Minutes = $59
    Hours = $12
    I2COUT ClockSda, ClockScl, Clock, 0, [Seconds, Minutes, Hours]
    Addr = 0
    For Reading = 1 To Readings
        DelayMs 1000
Tick:
        I2CIN ClockSda, ClockScl, Clock, 0, [Seconds, Minutes, Hours]
        BUSOUT Eeprom, Addr, [Hours, Minutes, Seconds]
        DelayMs 5
        Addr = Addr + 3
    Next
Done:
    Stop
