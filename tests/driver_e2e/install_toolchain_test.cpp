// scripts/install-toolchain run from a copy in a repository of its own, with
// a tool chain beside that repository (../shared/toolchain) or in a folder
// given: what it copies into build/dist, what it says, and that a missing
// file stops it before anything is copied.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/test_files.h"
#include "tests/support/test_install.h"

namespace {

// <root>/inst/ is the repository, with scripts/install-toolchain in it;
// <root>/shared/toolchain/ lies beside it.
class ToolchainRepository : public TTestInstall {
public:
    ToolchainRepository() : TTestInstall("ostra24-install-")
    {
        Make_Folders(Inst + "scripts");
        Copy_Or_Throw(std::string(OSTRA_SOURCE_DIR) + "/scripts/install-toolchain", Inst + "scripts/install-toolchain");
        chmod((Inst + "scripts/install-toolchain").c_str(), 0755);
        Beside = Root + "shared/toolchain/";
        Dist = Inst + "build/dist/";
    }
    std::string Beside;
    std::string Dist;

    TProgramRun Install(const std::vector<std::string>& args)
    {
        return Finish(Start_Program("scripts/install-toolchain", args, {}));
    }
    // Each file with its own text; tools executable.
    void Lay_Out(const std::string& folder, const std::vector<std::string>& files)
    {
        for (const std::string& file : files) {
            Make_Folders(Extract_File_Dir(folder + file));
            Write_Script(folder + file, "text of " + file + "\n");
            if (file.find("coff-") == std::string::npos)
                chmod((folder + file).c_str(), 0644);
        }
    }
};

const std::vector<std::string> Installed = {"bin/bin/bin/coff-as", "bin/bin/bin/coff-ld", "bin/bin/bin/coff-bin2hex",
                                            "bin/bin/c30_device.info", "gld/p24FJ64GA002.gld",
                                            "gld/p33FJ64MC802.gld"};

TEST(InstallToolchain, CopiesEachFileFromTheLayoutsItKnows)
{
    struct TLayout {
        const char* Name;
        bool Given;                        // DIR given, else the tool chain beside the repository
        std::vector<std::string> Files;    // below the tool chain's folder
    };
    const TLayout layouts[] = {
        {"beside the repository",
         false,
         {"bin/coff-as", "bin/coff-ld", "bin/coff-bin2hex", "c30_device.info", "gld/p24FJ64GA002.gld",
          "gld/p33FJ64MC802.gld"}},
        {"one flat folder given",
         true,
         {"coff-as", "coff-ld", "coff-bin2hex", "c30_device.info", "p24FJ64GA002.gld", "p33FJ64MC802.gld"}},
    };
    for (const TLayout& layout : layouts) {
        ToolchainRepository repository;
        const std::string from = layout.Given ? repository.Root + "given/" : repository.Beside;
        repository.Lay_Out(from, layout.Files);
        // A tool linked into the tree before is replaced, never written through.
        Make_Folders(repository.Dist + "bin/bin/bin");
        Write_Text(repository.Root + "elsewhere", "another tool\n");
        ASSERT_EQ(symlink((repository.Root + "elsewhere").c_str(), (repository.Dist + "bin/bin/bin/coff-as").c_str()), 0);

        const TProgramRun run = repository.Install(layout.Given ? std::vector<std::string>{from} : std::vector<std::string>{});
        ASSERT_EQ(run.ExitCode, 0) << layout.Name << "\n" << run.Stdout << run.Stderr;
        for (size_t i = 0; i < Installed.size(); ++i) {
            const std::string target = repository.Dist + Installed[i];
            EXPECT_EQ(Read_Text(target), "text of " + layout.Files[i] + "\n") << layout.Name << ": " << Installed[i];
            EXPECT_EQ(access(target.c_str(), X_OK) == 0, i < 3) << layout.Name << ": " << Installed[i];
            EXPECT_NE(run.Stdout.find("  build/dist/" + Installed[i] + "\n"), std::string::npos)
                << layout.Name << ": " << run.Stdout;
        }
        EXPECT_EQ(Read_Text(repository.Root + "elsewhere"), "another tool\n") << layout.Name;
        EXPECT_EQ(run.Stderr, "") << layout.Name;
    }
}

TEST(InstallToolchain, AMissingFileIsNamedWithWhereItWasLookedForAndNothingIsCopied)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Files;   // laid out beside the repository (none: no folder there)
        bool Given;
        std::vector<std::string> Said;    // on stderr, "@" standing for the tool chain's folder
    };
    const TCase cases[] = {
        {"a tool and the linker scripts missing",
         {"bin/coff-as", "bin/coff-bin2hex", "c30_device.info"},
         true,
         {"missing coff-ld (an executable file), looked in: @bin/ @\n",
          "missing the linker scripts p<DEVICE>.gld, looked in: @gld/ @\n", "nothing installed\n"}},
        {"the device database missing",
         {"bin/coff-as", "bin/coff-ld", "bin/coff-bin2hex", "gld/p24FJ64GA002.gld"},
         false,
         {"missing c30_device.info, looked in: @ @bin/\n", "nothing installed\n"}},
        {"no tool chain beside the repository", {}, false, {"no tool chain given and none beside the repository"}},
    };
    for (const TCase& c : cases) {
        ToolchainRepository repository;
        const std::string from = c.Given ? repository.Root + "given/" : repository.Beside;
        repository.Lay_Out(from, c.Files);
        const TProgramRun run =
            repository.Install(c.Given ? std::vector<std::string>{repository.Root + "given"} : std::vector<std::string>{});
        EXPECT_EQ(run.ExitCode, 1) << c.Name;
        for (std::string said : c.Said) {
            for (size_t at = said.find('@'); at != std::string::npos; at = said.find('@'))
                said.replace(at, 1, from);
            EXPECT_NE(run.Stderr.find(said), std::string::npos) << c.Name << ": " << said << "\n" << run.Stderr;
        }
        EXPECT_FALSE(Folder_Exists(repository.Dist)) << c.Name;
    }
}

}  // namespace
