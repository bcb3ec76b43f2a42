' Bits: the Dallas/Maxim CRC-8 (polynomial x^8 + x^5 + x^4 + 1) of a table of bytes, each
' byte's bits taken low bit first by ROR through the carry, once over the check string
' "123456789" and once over the seven bytes of a 1-wire ROM code, whose eighth byte the CRC
' must give; the CRC's bits reversed by carrying them out of one byte with ROR and into
' another with ROL; and eight flags in a byte set, cleared, loaded and counted with SETBIT,
' CLEARBIT, LOADBIT and GETBIT.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Message[16] As Byte
    Dim First As Byte
    Dim Last As Byte
    Dim I As Byte
    Dim J As Byte
    Dim Data As Byte
    Dim Mix As Byte
    Dim Crc As Byte
    Dim CheckCrc As Byte
    Dim RomCrc As Byte
    Dim Copy As Byte
    Dim Reversed As Byte
    Dim Flags As Byte
    Dim Raised As Byte

Main:
    ' "123456789", then a ROM code: family 02, serial number 00000001B81C, its CRC A2.
    Message = 49, 50, 51, 52, 53, 54, 55, 56, 57, $02, $1C, $B8, $01, $00, $00, $00
    First = 0
    Last = 8
    GoSub Crc8
    CheckCrc = Crc
    First = 9
    Last = 15
    GoSub Crc8
    RomCrc = Crc

    ' The bits of the check CRC in the reverse order: each leaves Copy at bit 0 into the
    ' carry and enters Reversed at bit 0 from it.
    Copy = CheckCrc
    For J = 1 To 8
        ROR Copy, CLEAR
        ROL Reversed
    Next

    ' The even flags raised, flag 4 lowered again, flag 7 given bit 0 of the check CRC, and
    ' the raised flags counted.
    Flags = 0
    For J = 0 To 7
        If J & 1 = 0 Then SETBIT Flags, J
    Next
    CLEARBIT Flags, 4
    LOADBIT Flags, 7, CheckCrc
    Raised = 0
    For J = 0 To 7
        If GETBIT(Flags, J) = 1 Then Raised = Raised + 1
    Next
    Stop

' The CRC of Message[First] to Message[Last] into Crc.
Crc8:
    Crc = 0
    For I = First To Last
        Data = Message[I]
        For J = 1 To 8
            Mix = Crc ^ Data
            ROR Crc, CLEAR
            If Mix & 1 = 1 Then Crc = Crc ^ $8C
            ROR Data, CLEAR
        Next
    Next
    Return
