#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tabrix::test {

// The bytes of a file (empty when it cannot be read): for checking that a
// workbook was left untouched, or what was written.
inline std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace tabrix::test
