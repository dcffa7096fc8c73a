// Installed, the programs are started through links on the PATH
// (/usr/bin/tabrix -> /opt/tabrix/Tabrix) and must still read their files
// (curVer.txt, the companion and its files) from the folder they live in.
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it printed.
std::string outputOf(const std::string &command)
{
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    std::array<char, 512> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

std::string quoted(const fs::path &path)
{
    return "'" + path.string() + "'";
}

TEST(ProgramFolder, IsTheProgramsOwnFolderWhenStartedThroughLinks)
{
    const fs::path probe = fs::canonical(fs::path(TABRIX_BINARY_DIR) / "bin" / "program_folder_probe");
    const std::string expected = probe.parent_path().string() + "/";

    tabrix::test::TempDir dir;
    fs::create_directories(dir.path() / "usr" / "bin");
    fs::create_directories(dir.path() / "desktop");
    fs::create_symlink(probe, dir.path() / "usr" / "bin" / "tabrix");          // absolute, as the package's
    fs::create_symlink("../usr/bin/tabrix", dir.path() / "desktop" / "tabrix"); // relative, a link to a link

    EXPECT_EQ(outputOf(quoted(probe)), expected);
    EXPECT_EQ(outputOf("cd / && " + quoted(dir.path() / "usr" / "bin" / "tabrix")), expected);
    EXPECT_EQ(outputOf("cd / && " + quoted(dir.path() / "desktop" / "tabrix")), expected);
    // By bare name from the PATH, as the desktop entry starts it.
    EXPECT_EQ(outputOf("cd / && PATH=" + quoted(dir.path() / "usr" / "bin") + ":\"$PATH\" tabrix"), expected);
}

} // namespace
