' Strings: a greeting joined from a text, a name and a character code, a name's initial in
' upper case, a word trimmed and measured, a count of the names that match, and a time of day
' formatted from two numbers.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Dim Name As String * 12
    Dim Greeting As String * 24
    Dim Initials As String * 4
    Dim Part As String * 12
    Dim Size As Byte
    Dim Matches As Byte
    Dim Hours As Byte
    Dim Minutes As Byte
    Dim Clock As String * 5
Main:
    Name = "ada lovelace"
    Greeting = "Hello, " + Name + 33
    Initials = LEFT$(Name, 1) + "."
    Initials = TOUPPER(Initials)
    Part = TRIM("   engine   ")
    Size = LEN(Part)
    If Name = "ada lovelace" Then Matches = Matches + 1
    If Part = "engine" Then Matches = Matches + 1
    If Part <> Name Then Matches = Matches + 1
    Hours = 9
    Minutes = 5
    Clock = STR$(DEC2 Hours) + ":" + STR$(DEC2 Minutes)
    Stop
