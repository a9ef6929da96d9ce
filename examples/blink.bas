' Blink: the first example program, for the PIC24FJ64GA002.
'
' It has the parts that every program has: the Device line that names the
' microcontroller, labels, and the End that stops the program in an endless
' loop. The pin commands that make an LED blink come with their generators.

Device 24FJ64GA002

Main:
Again:

End
