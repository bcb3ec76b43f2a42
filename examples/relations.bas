' Relations between values of different signs and widths: each side compares by its value,
' so -1 in an SByte is below 65535 in a Word and -1 in an SDword below a Dword of
' 3000000000; a negative Float is below that Dword too, an integer side beside a Float
' is worked out as an integer and then compared, and a SELECT over a signed value takes the
' CASE its value falls in. Each flag is 1 when its relation holds.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Small As SByte = -1
    Dim Wide As Word = 65535
    Dim Minus As SDword = -1
    Dim Pulses As Dword = 3000000000
    Dim Level As Float = -2.5
    Dim Steps As Byte = 255
    Dim Limit As Float = 255.5
    Dim Offset As SWord = -300
    Dim SmallBelowWide As Byte = 0
    Dim MinusBelowPulses As Byte = 0
    Dim LevelBelowPulses As Byte = 0
    Dim NextAboveLimit As Byte = 0
    Dim Band As Byte = 0
Main:
    If Small < Wide Then SmallBelowWide = 1      ' 1: -1 is below 65535
    If Minus < Pulses Then MinusBelowPulses = 1  ' 1: -1 is below 3000000000
    If Level < Pulses Then LevelBelowPulses = 1  ' 1: -2.5 is below 3000000000
    If Steps + 1 > Limit Then NextAboveLimit = 1 ' 1: 255 + 1 is 256, above 255.5

    Select Offset
    Case < -100
        Band = 1                                 ' 1: -300 is below -100
    Case -100 To 100
        Band = 2
    Case Else
        Band = 3
    EndSelect
    Stop
