// The floors of reading a worksheet: inflating its XML with libzip and nothing
// else, and inflating it while expat parses it with no handlers (what any
// streaming expat reader pays before it looks at a cell). Prints the best time
// of the runs for each, and the bytes inflated.
// Usage: xlsx_bench_inflate FILE.xlsx PART [RUNS]

#include <expat.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kChunk = 256 * 1024; // the chunk size the reader uses

// Inflates the part (and parses it when `parse`); the seconds taken, or -1.
double timeOnce(const char *path, const char *part, bool parse, long long &bytes)
{
    const auto start = std::chrono::steady_clock::now();
    int error = 0;
    zip_t *archive = zip_open(path, ZIP_RDONLY, &error);
    zip_file_t *file = archive ? zip_fopen(archive, part, 0) : nullptr;
    if (!file)
        return -1;
    XML_Parser parser = parse ? XML_ParserCreate(nullptr) : nullptr;
    std::vector<char> plain(kChunk);
    bytes = 0;
    bool ok = true;
    for (;;) {
        char *buffer = parser ? static_cast<char *>(XML_GetBuffer(parser, kChunk)) : plain.data();
        const zip_int64_t n = zip_fread(file, buffer, kChunk);
        if (n < 0)
            ok = false;
        if (n <= 0) {
            if (parser)
                ok = ok && XML_ParseBuffer(parser, 0, 1) == XML_STATUS_OK;
            break;
        }
        bytes += n;
        if (parser && XML_ParseBuffer(parser, int(n), 0) != XML_STATUS_OK) {
            ok = false;
            break;
        }
    }
    if (parser)
        XML_ParserFree(parser);
    zip_fclose(file);
    zip_discard(archive);
    return ok ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.xlsx PART [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    double inflate = 1e300, expat = 1e300;
    long long bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const double a = timeOnce(argv[1], argv[2], false, bytes);
        const double b = timeOnce(argv[1], argv[2], true, bytes);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "cannot read %s in %s\n", argv[2], argv[1]);
            return 1;
        }
        inflate = std::min(inflate, a);
        expat = std::min(expat, b);
    }
    std::printf("seconds=%.4f expat_seconds=%.4f xml_bytes=%lld\n", inflate, expat, bytes);
    return 0;
}
