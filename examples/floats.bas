' Floats: a table of temperatures from Celsius to Fahrenheit in a float FOR loop, their sum
' and mean, the mean cut to a whole number, and the IEEE remainder of a float; the whole number
' in sixteenths, shifted as a word and kept as a float; the square root of the sum, and the
' sum in double precision divided by three.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Celsius As Float
    Dim Fahrenheit As Float
    Dim Sum As Float
    Dim Mean As Float
    Dim Spare As Float
    Dim Readings As Byte
    Dim Whole As Word
    Dim Sixteenths As Float
    Dim Root As Float
    Dim Third As Double
Main:
    Sum = 0
    Readings = 0
    For Celsius = -40 To 100 Step 12.5
        Fahrenheit = Celsius * 1.8 + 32
        Sum = Sum + Fahrenheit
        Inc Readings
    Next
    Mean = Sum / Readings
    Whole = Mean
    Spare = Mean // 7.5
    Sixteenths = Whole << 4
    Root = Sqr(Sum)
    Third = Sum
    Third = Third / 3
    Stop
