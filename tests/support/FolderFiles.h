#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tabrix::test {

// The names of the files in a folder, sorted: for checking what a write left
// behind.
inline std::vector<std::string> filesIn(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tabrix::test
