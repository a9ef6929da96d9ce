' Voltmeter: the voltage on pin AN0 (RA0) read by the A/D converter and shown
' on a 2-line character LCD, twice a second.
'
' The LCD (HD44780 controller) in 4-bit mode: D4-D7 on RB4-RB7, RS on RB8,
' E on RB9, R/W to ground. A potentiometer between 0 V and 3.3 V feeds AN0.
' Devices: 24FJ64GA002 33FJ64MC802

Device 24FJ64GA002
Declare XTAL = 4                    ' the default clock (7.37 on the 33FJ64MC802): no Config line
Declare LCD_DTPIN = PORTB.4         ' D4, with D5-D7 on the next three pins
Declare LCD_RSPIN = PORTB.8
Declare LCD_ENPIN = PORTB.9
Declare LCD_LINES = 2

Symbol VREF = 3.3                   ' the converter's reference voltage
Symbol FULL_SCALE = 1023            ' the largest reading of the 10-bit converter

Dim Raw As Word
Dim Volts As Float
Dim Percent As Float

DelayMS 100                         ' let the LCD start up
Cls
Do
    Raw = ADIn 0                    ' convert channel AN0
    Volts = Raw * VREF / FULL_SCALE ' the reading in volts
    Percent = Volts / VREF * 100    ' and in percent of the reference
    ' The blanks after each number clear what a longer number left there.
    ' Dec2 and Dec1 round the number at their last decimal.
    Print At 1, 1, "AN0 ", Dec Raw, "    "
    Print At 2, 1, Dec2 Volts, " V ", Dec1 Percent, " %  "
    DelayMS 500
Loop
