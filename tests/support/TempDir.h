/*
 * Ties a scratch folder's life to an object: construction either creates the folder or throws, so
 * path() and file() have a real folder behind them until destruction.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace tabrix::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path()
                    / ("tabrix-test-" + std::to_string(rd()) + std::to_string(attempt));
            std::error_code ec;
            // create_directory() is true only for a folder it made itself, so a name already taken
            // leads to the next attempt, not to sharing.
            if (std::filesystem::create_directory(path_, ec))
                return;
        }
        throw std::runtime_error("cannot create a temporary folder");
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

} // namespace tabrix::test
