#pragma once
// Random access to the bytes of one workbook stream: the Workbook stream of a
// compound file (GsfContainer.h) or a buffer in memory (tests, the fuzzer).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace tabrix::workbook::biff {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Copies up to n bytes starting at `offset` into dst and returns how many
    // were copied: fewer than n only at the end of the stream or when the
    // container cannot deliver them (a broken sector chain).
    virtual size_t readAt(uint64_t offset, uint8_t *dst, size_t n) = 0;
};

// A stream held in memory; the bytes must outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    uint64_t size() const override { return bytes_.size(); }
    size_t readAt(uint64_t offset, uint8_t *dst, size_t n) override
    {
        if (offset >= bytes_.size())
            return 0;
        const size_t count = std::min<uint64_t>(n, bytes_.size() - offset);
        std::memcpy(dst, bytes_.data() + offset, count);
        return count;
    }

private:
    std::span<const uint8_t> bytes_;
};

} // namespace tabrix::workbook::biff
