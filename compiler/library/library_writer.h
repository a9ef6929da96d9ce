// The runtime library writer: after the final pass, the assembler text that
// every compiled program needs beside its own code, in HeaderLines. The
// compile driver calls Write_Runtime_Library once, when no error was counted,
// and then puts HeaderLines at the top of the assembler file.
//
// The routines come in one fixed order of families (Library_Order in
// library_writer.cpp). Each family is one writer function that tests its
// routines' request bytes in order and writes the routines that are
// requested; a written routine requests the routines it calls, which come
// later in the order. A family whose writer is not there yet names its
// routines instead: a request for one of them is reported as an error that
// names the routine.
#pragma once

#include <cstdint>
#include <string>

// Values computed when the writer starts, read by the routine writers.
extern long double InstructionClockHz;  // XTAL (MHz) x 1000000 x 0.5
extern uint32_t SerialBitTimeUs;        // 1000000 / SERIAL_BAUD
extern uint32_t RsoutBitTimeUs;         // 1000000 / RSOUT_BAUD
extern int32_t HrsinTimeoutCount;       // 125 x XTAL x 0.5 - 1, truncated
extern uint32_t I2cBaudDivisor;         // 0 to 511

void Write_Runtime_Library();

// The hardware I2C divisor for HBUS_BITRATE (kHz, or Hz above 1000) at the
// instruction clock of XTAL: the smallest I2CxBRG whose bus rate is not above
// the one asked, by the device's formula (F and H cores: Fcy / (BRG + 1 +
// Fcy / 10 MHz); E core: 1 / ((BRG + 2) / Fcy + 120 ns)). -1 when no divisor
// from 2 to 511 reaches it (the rate too low for 511, or beyond the fastest
// setting, or 0).
int64_t Hardware_I2c_Divisor();

// A failure of the writer: the text as a line of MessageLines, one more error.
void Report_Library_Failure(const std::string& text);

// The parts of Write_Runtime_Library, in the order it runs them.
void Compute_Library_Entry_Values();
void Write_Library_Header();
void Write_Library_Data_Tables();
void Write_Library_Routines();
