// Dranik, the loader: the program that the IDE starts for every compile.
#include "loader/loader.h"

int main(int argc, char** argv)
{
  return Run_Loader_Program(argc, argv);
}
