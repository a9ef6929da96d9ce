// The request bytes of the runtime library routines and the disable bytes of
// the library keywords.
// Minimal form: the runtime library writer completes both records with a
// byte for each of its routines and keywords.
#pragma once

#include <cstdint>

// One byte per runtime routine or routine part: 1 = requested by the program.
struct TLibraryRequests {
    // Software bus conditions
    uint8_t bstart = 0;
    uint8_t busout__with_stop = 0;
    uint8_t busin__with_stop = 0;
    uint8_t busout__send_nack = 0;
    // Hardware I2C bus
    uint8_t hbusx__wait_for_idle = 0;
    uint8_t hbus_init = 0;
    // The assembler include file of the move macros
    uint8_t reg_ld24_inc = 0;
    // Single-precision floating-point core
    uint8_t fPropagateNaN = 0;
    uint8_t funpack = 0;
    uint8_t funpack2 = 0;
    uint8_t fpack = 0;
    uint8_t fchop = 0;
    uint8_t ldexpf = 0;
    uint8_t frexpf = 0;
    uint8_t fcompare = 0;
    // Double-precision floating-point core
    uint8_t dunpack = 0;
    uint8_t dunpack2 = 0;
    uint8_t dpack = 0;
    uint8_t dchop = 0;
    uint8_t ldexpl = 0;
};

// One byte per library keyword of #DISABLE: 1 = the program disabled it.
struct TLibraryDisables {
    uint8_t USB_ALL = 0;
};

extern TLibraryRequests LibraryRequests;
extern TLibraryDisables LibraryDisables;
