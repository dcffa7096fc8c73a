// One fuzz target (linked beside this file) replayed over its inputs: the seed
// corpus and every input a fuzzer found. A target ends the process (crash,
// abort) or lets an exception other than WorkbookError escape on a finding;
// either fails this test, naming the input. A reader change that brings an old
// finding back fails here, without the fuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
namespace fs = std::filesystem;

std::vector<fs::path> inputs()
{
    std::vector<fs::path> files;
    for (const char *folder : {TABRIX_CORPUS_DIR, TABRIX_FUZZ_REGRESSIONS})
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename() != "README.md")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

TEST(FuzzReplay, TABRIX_FUZZ_TEST)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::vector<fs::path> files = inputs();
    ASSERT_FALSE(files.empty());
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Named before it runs: a crash leaves this line as the last one.
        std::fprintf(stderr, "%s: %s\n", TABRIX_FUZZ_TARGET, file.filename().c_str());
        try {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
        } catch (const std::exception &e) {
            ADD_FAILURE() << file << ": " << e.what();
        } catch (...) {
            ADD_FAILURE() << file << ": an exception of an unknown type";
        }
    }
}
