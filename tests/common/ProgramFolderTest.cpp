// Installed, the programs are started through links on the PATH
// (/usr/bin/tabrix -> /opt/tabrix/Tabrix) and must still read their files
// (curVer.txt, the companion and its files) from the folder they live in.
#include "Shell.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using tabrix::test::commandOutput;
using tabrix::test::shellQuote;

TEST(ProgramFolder, IsTheProgramsOwnFolderWhenStartedThroughLinks)
{
    const fs::path probe = fs::canonical(fs::path(TABRIX_BINARY_DIR) / "bin" / "program_folder_probe");
    const std::string expected = probe.parent_path().string() + "/";

    tabrix::test::TempDir dir;
    fs::create_directories(dir.path() / "usr" / "bin");
    fs::create_directories(dir.path() / "desktop");
    fs::create_symlink(probe, dir.path() / "usr" / "bin" / "tabrix");           // absolute, as the package's
    fs::create_symlink("../usr/bin/tabrix", dir.path() / "desktop" / "tabrix"); // relative, a link to a link

    EXPECT_EQ(commandOutput(shellQuote(probe)), expected);
    EXPECT_EQ(commandOutput("cd / && " + shellQuote(dir.path() / "usr" / "bin" / "tabrix")), expected);
    EXPECT_EQ(commandOutput("cd / && " + shellQuote(dir.path() / "desktop" / "tabrix")), expected);
    // By bare name from the PATH, as the desktop entry starts it.
    EXPECT_EQ(commandOutput("cd / && PATH=" + shellQuote(dir.path() / "usr" / "bin") + ":\"$PATH\" tabrix"), expected);
}

} // namespace
