' Serial numbers: a table of squares and a measured voltage, sent as text at
' 9600 baud on the first UART, for a terminal on the PC.
'
' The UART's transmit line goes out on pin RB14 (RP14); wire it, through a
' level converter or a USB serial adapter, to the PC's receive line.
' Devices: 24FJ64GA002 33FJ64MC802

Device 24FJ64GA002
Declare XTAL = 4                    ' the default clock (7.37 on the 33FJ64MC802): no Config line
Declare HSERIAL_BAUD = 9600
Declare HSERIAL_TERMINATOR = CRLF   ' HRSOutLn ends each line with CR and LF

Dim N As Byte
Dim Square As Word
Dim Reading As Word
Dim Volts As Float
Dim Offset As SWord

RPOR7 = 3                           ' the peripheral pin select: U1TX on RP14

HRSOutLn "Squares"
For N = 1 To 12
    Square = N * N
    ' Dec2 and Dec3 give two and three digits, with leading zeros; IHex2
    ' two hex digits after a $
    HRSOutLn Dec2 N, " x ", Dec2 N, " = ", Dec3 Square, "  ", IHex2 Square
Next

Reading = 775                       ' a reading of the 10-bit converter
Volts = Reading * 3.3 / 1023        ' in volts, from a reference of 3.3 V
Offset = Reading - 1000
' Dec2 rounds the number at its second decimal.
HRSOutLn "Reading ", Dec Reading, " is ", Dec2 Volts, " V, ", SDec Offset, " from 1000"
HRSOutLn "In binary ", Bin16 Reading
End
