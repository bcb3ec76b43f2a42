' Logs 64 readings of a counter into a 24LC256 EEPROM on the software I2C bus (SDA on RB0,
' SCL on RB1, each pulled up to Vdd): the readings are gathered a page of 32 at a time, each
' reading most significant byte first, and every page goes to the EEPROM in one BUSOUT, whose
' 5 ms write cycle the program then waits out. It then reads the readings back one by one with
' BUSIN and counts those that match the sequence the counter Tally went through.
    Device = 24FJ64GA002
    Declare Xtal = 20
    Declare SDA_Pin PORTB.0
    Declare SCL_Pin PORTB.1
    Symbol Eeprom = $A0
    Symbol Stride = 7
    Dim Page[64] As Byte
    Dim Tally As Word
    Dim Readback As Word
    Dim Addr As Word
    Dim Slot As Byte
    Dim Pages As Byte
    Dim Matches As Byte
    Dim Mismatches As Byte
Main:
    Tally = 1000
    Addr = 0
    For Pages = 0 To 1
        For Slot = 0 To 31
            Page[Slot * 2] = Tally >> 8
            Page[Slot * 2 + 1] = Tally & $FF
            Tally = Tally + Stride
        Next
        BUSOUT Eeprom, Addr, [STR Page\64]
        DelayMs 5
        Addr = Addr + 64
    Next
    Tally = 1000
    Addr = 0
    Matches = 0
    Mismatches = 0
    For Slot = 0 To 63
        BUSIN Eeprom, Addr, [Readback]
        If Readback = Tally Then Inc Matches
        If Readback <> Tally Then Inc Mismatches
        Tally = Tally + Stride
        Addr = Addr + 2
    Next
Done:
    Stop
