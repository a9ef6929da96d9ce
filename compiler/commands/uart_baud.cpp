#include "compiler/commands/uart_baud.h"

std::array<TUartBaud, 4> UartBaud;
