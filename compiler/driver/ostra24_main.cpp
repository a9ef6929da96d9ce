// Ostra24, the compiler: the loader Dranik starts it on the merged program.
#include "compiler/driver/program_entry.h"

int main(int argc, char** argv)
{
    return Run_Compiler_Program(argc, argv);
}
