' A menu on a 128x64 T6963 graphic display: a frame in the graphic area, a title and three
' entries in the text area, and a user-defined arrow character before the chosen entry. The
' control lines get pins of their own (the defaults share RA0 and RA1): C/D on RA0, CE on RA1,
' WR on RA2, RD on RA3 and RST on RA4, the data bus on RB0-RB7.
    Device = 24FJ64GA002
    Declare Xtal = 8
    Declare LCD_Type Toshiba
    Declare LCD_CDPin PORTA.0
    Declare LCD_CEPin PORTA.1
    Declare LCD_WRPin PORTA.2
    Declare LCD_RDPin PORTA.3
    Declare LCD_RSTPin PORTA.4
    Declare LCD_DTPort PORTB
    Declare LCD_X_Res 128
    Declare LCD_Y_Res 64
    Declare LCD_Font_Width 8
    Declare LCD_Ram_Size 8192
    Include "t6963.inc"
    Dim X As Byte
    Dim Y As Byte
    Dim Chosen As Byte
Main:
    CLS
    ' The arrow, character 128: eight rows of the cell, the top row first.
    Toshiba_UDG 128, [$00, $10, $18, $1C, $1E, $1C, $18, $10]
    Print At 0, 6, "Menu"
    Print At 2, 3, "Start"
    Print At 3, 3, "Setup"
    Print At 4, 3, "About"
    Chosen = 3
    Print At Chosen, 1, 128
    ' The frame round the entries.
    For X = 4 To 123
        Plot 12, X
        Plot 43, X
    Next
    For Y = 12 To 43
        Plot Y, 4
        Plot Y, 123
    Next
    Stop
