#pragma once
// A bounds-checked little-endian reader over a byte span. Every read checks the
// bytes left first and throws CursorOverrun instead of reading past the end, so
// the record parsers never index raw memory themselves.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

namespace tabrix::workbook::biff {

// A field ran past the end of its record. The record loops turn it into a
// WorkbookError naming the record.
struct CursorOverrun : std::runtime_error {
    CursorOverrun() : std::runtime_error("record shorter than its fields") {}
};

class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
    ByteCursor(const uint8_t *data, size_t size) : data_(data), size_(size) {}

    size_t position() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    const uint8_t *here() const { return data_ + pos_; }

    void need(size_t n) const
    {
        if (n > size_ - pos_)
            throw CursorOverrun();
    }
    void skip(size_t n)
    {
        need(n);
        pos_ += n;
    }
    void seek(size_t pos)
    {
        if (pos > size_)
            throw CursorOverrun();
        pos_ = pos;
    }
    uint8_t u8()
    {
        need(1);
        return data_[pos_++];
    }
    uint16_t u16()
    {
        need(2);
        const uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t u32()
    {
        need(4);
        const uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 | uint32_t(data_[pos_ + 2]) << 16
                           | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    double f64()
    {
        need(8);
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | data_[pos_ + size_t(i)];
        pos_ += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::span<const uint8_t> bytes(size_t n)
    {
        need(n);
        std::span<const uint8_t> out(data_ + pos_, n);
        pos_ += n;
        return out;
    }

private:
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
};

// Little-endian loads at fixed offsets the caller has already bounds-checked.
inline uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline double leF64(const uint8_t *p)
{
    uint64_t bits = uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace tabrix::workbook::biff
