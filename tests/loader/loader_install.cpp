/*
 * Lays out a throwaway installation for each test: folders first, then the loader, preprocessor,
 * compiler and device files copied into them.
 */
#include "tests/loader/loader_install.h"

TLoaderInstall::TLoaderInstall() : TTestInstall("dranik-test-")
{
  Home = Root + "home";
  for (const std::string& folder : {Inst + "includes/qdi", Home}) {
    Make_Folders(folder);
  }
  const std::string dist = OSTRA_DIST_DIR;
  const std::string tools = std::string(OSTRA_BINARY_DIR) + "/tools/";
  const std::string fixture = std::string(OSTRA_TEST_DATA_DIR) + "/fixtures/P24FJ64GA002.qdi";
  Copy_Or_Throw(dist + "/Dranik", Inst + "Dranik");
  Copy_Or_Throw(dist + "/includes/Kivra", Inst + "includes/Kivra");
  Copy_Or_Throw(tools + "Ostra", Inst + "Ostra");
  // Same program under both names; the logged name shows which one the loader chose.
  Copy_Or_Throw(tools + "Ostra", Inst + "Ostra24");
  Copy_Or_Throw(fixture, Inst + "includes/qdi/P24FJ64GA002.qdi");
  // A copy of the 24FJ64GA002 description, so only the file name fits this device.
  Copy_Or_Throw(fixture, Inst + "includes/qdi/P18F452.qdi");
}
