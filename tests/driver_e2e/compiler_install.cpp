#include "tests/driver_e2e/compiler_install.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tests/sim/sim24_real.h"

TCompilerInstall::TCompilerInstall() : TTestInstall("ostra24-e2e-")
{
    Tmp = Root + "tmp/";
    // The copies below go straight into these folders; includes is not among them because the
    // recursive copy creates it.
    for (const std::string& folder : {Inst + "bin/bin/bin", Inst + "gld", Tmp})
        Make_Folders(folder);
    const std::string dist = std::string(OSTRA_DIST_DIR) + "/";
    const std::string tools = std::string(OSTRA_BINARY_DIR) + "/tools/";
    Copy_Or_Throw(dist + "Ostra24", Inst + "Ostra24");
    Copy_Or_Throw(dist + "Dranik", Inst + "Dranik");
    std::error_code error;
    std::filesystem::copy(dist + "includes", Inst + "includes", std::filesystem::copy_options::recursive, error);
    if (error)
        throw std::runtime_error("cannot copy the includes folder");
    for (const char* tool : {"coff-as", "coff-ld", "coff-bin2hex"})
        Copy_Or_Throw(tools + tool, Inst + "bin/bin/bin/" + tool);
    // The stand-in linker checks only that its script exists.
    Write_Text(Inst + "gld/p24FJ64GA002.gld", "/* linker script of the test installation */\n");
}

bool TCompilerInstall::Install_Real_Tools(const std::vector<std::string>& devices)
{
    if (!sim24::real::available())
        return false;
    const std::string from = sim24::real::toolchain_dir();
    for (const char* tool : {"coff-as", "coff-ld", "coff-bin2hex"})
        Copy_Or_Throw(from + "bin/" + tool, Inst + "bin/bin/bin/" + tool);
    // The tools read the device database in the folder above their own.
    Copy_Or_Throw(from + "c30_device.info", Inst + "bin/bin/c30_device.info");
    // Device 33FJ64MC802, for example, gets gld/p33FJ64MC802.gld.
    for (const std::string& device : devices)
        Copy_Or_Throw(from + "gld/p" + device + ".gld", Inst + "gld/p" + device + ".gld");
    return true;
}

std::vector<std::string> TCompilerInstall::Folder_Entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}
