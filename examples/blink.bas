' Blink: a LED on pin RB6 goes on and off, once a second.
'
' Wire the LED, with a resistor of about 470 ohms, from RB6 to ground.
' Devices: 24FJ64GA002 33FJ64MC802 33EP512MU810
' (the program runs unchanged on each: change the Device line)

Device 24FJ64GA002
Declare XTAL = 8                ' the oscillator in MHz: the delays are timed from it

Symbol LED = LATB.6             ' the pin's latch: right even where RB6 is an analogue input

Low LED                         ' make the pin an output, the LED off
Do
    Toggle LED                  ' on when it was off, off when it was on
    DelayMS 500                 ' half a second
Loop
