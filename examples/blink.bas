' Blink: a LED on pin RB6 goes on and off, once a second.
'
' Wire the LED, with a resistor of about 470 ohms, from RB6 to ground.
' Devices: 24FJ64GA002 33FJ64MC802 33EP512MU810
' (change the Device line, and on the 33FJ64MC802 and the 33EP512MU810 the
' XTAL to 7.37: the program runs on each at its default clock)

Device 24FJ64GA002
' No Config line: the chip runs at its default clock, the internal FRC
' oscillator, on the 24FJ64GA002 through its divider (8 MHz / 2), on the
' dsPIC33 devices at 7.37 MHz.
Declare XTAL = 4                ' that clock in MHz: the delays are timed from it

Symbol LED = LATB.6             ' the pin's latch: right even where RB6 is an analogue input

Low LED                         ' make the pin an output, the LED off
Do
    Toggle LED                  ' on when it was off, off when it was on
    DelayMS 500                 ' half a second
Loop
