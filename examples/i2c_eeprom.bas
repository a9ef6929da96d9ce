' I2C EEPROM: counts the starts of the program in a 24LC256 serial EEPROM
' and keeps the last start's readings there, then reads them back.
'
' The EEPROM's SDA on RB9 and SCL on RB8, each with a pull-up of 4.7 kohm to
' 3.3 V; its address pins A0-A2 to ground (control byte $A0).
' Devices: 24FJ64GA002 33FJ64MC802

Device 24FJ64GA002
Declare XTAL = 4                    ' the default clock (7.37 on the 33FJ64MC802): no Config line

Symbol SDA = PORTB.9
Symbol SCL = PORTB.8
Symbol EEPROM = $A0                 ' the control byte of the chip
Symbol COUNTER_ADDRESS = 0          ' the start counter: a Word at 0 and 1
Symbol TABLE_ADDRESS = 64           ' the readings: 8 Words from 64 on

Dim Address As Word                 ' a Word: sent as the two address bytes the chip expects
Dim Starts As Word
Dim Index As Byte
Dim Value As Word
Dim Back As Word
Dim Errors As Byte

' An EEPROM that was never written reads $FF in every byte.
' (A constant address goes out in as few bytes as its value needs: the
' address is held in a Word variable so that it always takes two.)
Address = COUNTER_ADDRESS
I2CIn SDA, SCL, EEPROM, Address, [Starts]
If Starts = $FFFF Then Starts = 0
Inc Starts
I2COut SDA, SCL, EEPROM, Address, [Starts]
DelayMS 5                           ' the chip's write cycle

' A table of readings, one Word each, written one at a time.
For Index = 0 To 7
    Value = Starts * 1000 + Index * Index
    Address = TABLE_ADDRESS + Index * 2
    I2COut SDA, SCL, EEPROM, Address, [Value]
    DelayMS 5
Next

' Read the table back and count the readings that differ.
Errors = 0
For Index = 0 To 7
    Address = TABLE_ADDRESS + Index * 2
    I2CIn SDA, SCL, EEPROM, Address, [Back]
    If Back <> Starts * 1000 + Index * Index Then Inc Errors
Next
End
