// The arrangement of the variables in RAM: after passes 1, 2 and 3 every
// variable entry gets its RAM byte address, by memory area and then by size
// class (words, 4-byte, 8-byte, bytes, word arrays, dword and float arrays,
// byte arrays, strings), each class in table order. General RAM fills upward
// from the start of RAM (behind the stack, unless the stack is at the top),
// system variables first, FAR variables last, around the stack where its
// start address puts it; the DMA and Y areas end at the top of their memory.
// Aliases then take the addresses of their targets.
#pragma once

#include <cstdint>
#include <string>

extern uint32_t RamUsed;            // RAM bytes of the variables of all areas and the stack
extern bool YRamVarsPresent;        // a declaration put an entry into Y RAM
extern bool DmaRamVarsPresent;      // a declaration put an entry into DMA RAM
// A PSV address load of this pass leaves the page register on a page of
// program memory, for the reads through the window that follow it (cleared
// at each pass start). Where the page register is DSRPAG, which pages every
// data read above 0x8000, the variables and the stack then stay below it.
extern bool PsvPageLeftSet;

// The line and file of the pass's Declare STACK_START_ADDRESS, where a stack
// that the arrangement cannot place is reported.
extern uint32_t StackStartLineNumber;
extern std::string StackStartFileName;
// The refusal of a stack start address above `highest`, the last start from
// which the stack of the present size ends inside the RAM.
std::string Stack_Start_Above_Text(uint32_t highest);

// Gives every variable entry its address and sets RamUsed; reports an
// overflow of DMA RAM, Y RAM or RAM (after passes 2 and 3), and RAM in use
// above 0x8000 under a page register that PsvPageLeftSet leaves on program
// memory. False when the
// RAM total exceeds the available RAM (the aliases are then not placed).
bool Arrange_Variables();
// The bytes, pads included, that the DMA or Y variables need; 0 when the
// area holds none.
uint32_t Count_Dma_Bytes();
uint32_t Count_Y_Bytes();
