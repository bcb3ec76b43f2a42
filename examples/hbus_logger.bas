' Logs 64 readings of a counter into a 24LC256 EEPROM through the I2C module at 400 kHz (SDA1
' on RB9, SCL1 on RB8, each pulled up to Vdd): the readings are gathered a page of 32 at a
' time, each reading most significant byte first, and every page goes to the EEPROM in one
' HBUSOUT. While the EEPROM writes its page it answers nothing, and bit 0 of PP4 reports each
' such refused transfer: the program polls with a read until one is answered. It then reads
' the readings back one by one with HBUSIN and counts those that match the sequence the
' counter Tally went through.
    Device = 24HJ128GP502
    Declare Xtal = 80
    Declare HBus_Bitrate = 400
    Symbol Eeprom = $A0
    Symbol Stride = 7
    Dim Page[64] As Byte
    Dim Tally As Word
    Dim Readback As Word
    Dim Addr As Word
    Dim Slot As Byte
    Dim Pages As Byte
    Dim Polls As Word
    Dim Matches As Byte
    Dim Mismatches As Byte
Main:
    Tally = 1000
    Addr = 0
    Polls = 0
    For Pages = 0 To 1
        For Slot = 0 To 31
            Page[Slot * 2] = Tally >> 8
            Page[Slot * 2 + 1] = Tally & $FF
            Tally = Tally + Stride
        Next
        HBUSOUT Eeprom, Addr, [STR Page\64]
        Repeat
            Inc Polls
            HBUSIN Eeprom, Addr, [Readback]
        Until (PP4 & 1) = 0
        Addr = Addr + 64
    Next
    Tally = 1000
    Addr = 0
    Matches = 0
    Mismatches = 0
    For Slot = 0 To 63
        HBUSIN Eeprom, Addr, [Readback]
        If Readback = Tally Then Inc Matches
        If Readback <> Tally Then Inc Mismatches
        Tally = Tally + Stride
        Addr = Addr + 2
    Next
Done:
    Stop
