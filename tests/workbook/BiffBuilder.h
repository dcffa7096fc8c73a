#pragma once
// Assembles BIFF records byte by byte for reader tests: hand-made streams show
// one fault or one feature each, where real files would hide it.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tabrix::test {

class Bytes {
public:
    Bytes &u8(uint8_t v)
    {
        b_.push_back(v);
        return *this;
    }
    Bytes &u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    Bytes &u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    Bytes &f64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(uint32_t(bits)).u32(uint32_t(bits >> 32));
    }
    Bytes &raw(const std::string &s)
    {
        b_.insert(b_.end(), s.begin(), s.end());
        return *this;
    }
    // A compressed (8-bit) BIFF8 string with a 16-bit count.
    Bytes &str16(const std::string &latin1) { return u16(uint16_t(latin1.size())).u8(0).raw(latin1); }
    Bytes &str8(const std::string &latin1) { return u8(uint8_t(latin1.size())).u8(0).raw(latin1); }
    // UTF-16LE units.
    Bytes &wide(const std::u16string &s)
    {
        for (char16_t c : s)
            u16(uint16_t(c));
        return *this;
    }
    const std::vector<uint8_t> &data() const { return b_; }
    size_t size() const { return b_.size(); }
    uint8_t &at(size_t i) { return b_.at(i); }

private:
    std::vector<uint8_t> b_;
};

// A workbook stream: records appended in order; BOUNDSHEET offsets are patched
// when each sheet's BOF is placed.
class BiffBuilder {
public:
    BiffBuilder &record(uint16_t type, const Bytes &body = {})
    {
        s_.u16(type).u16(uint16_t(body.size()));
        for (uint8_t b : body.data())
            s_.u8(b);
        return *this;
    }
    BiffBuilder &bof(uint16_t kind, uint16_t version = 0x0600)
    {
        Bytes b;
        b.u16(version).u16(kind).u16(0).u16(0);
        if (version == 0x0600)
            b.u32(0).u32(0);
        return record(0x0809, b);
    }
    BiffBuilder &eof() { return record(0x000A); }
    // A BOUNDSHEET whose offset is filled in by sheetStart(index).
    BiffBuilder &boundSheet(const std::string &name, uint8_t visibility = 0, uint8_t type = 0, bool biff8 = true)
    {
        sheetOffsetAt_.push_back(s_.size() + 4);
        Bytes b;
        b.u32(0).u8(visibility).u8(type);
        if (biff8)
            b.str8(name);
        else
            b.u8(uint8_t(name.size())).raw(name);
        return record(0x0085, b);
    }
    // Places sheet `index`'s BOF here.
    BiffBuilder &sheetStart(size_t index, uint16_t version = 0x0600)
    {
        patch32(sheetOffsetAt_.at(index), uint32_t(s_.size()));
        return bof(0x0010, version);
    }
    // Points sheet `index` at `offset` (the current end when none is given)
    // without writing a BOF there.
    BiffBuilder &pointSheet(size_t index, std::optional<uint32_t> offset = {})
    {
        patch32(sheetOffsetAt_.at(index), offset.value_or(uint32_t(s_.size())));
        return *this;
    }
    void patch32(size_t at, uint32_t v)
    {
        for (size_t i = 0; i < 4; ++i)
            s_.at(at + i) = uint8_t(v >> (8 * i));
    }
    const std::vector<uint8_t> &data() const { return s_.data(); }

private:
    Bytes s_;
    std::vector<size_t> sheetOffsetAt_;
};

// The minimum a BIFF8 globals substream needs: BOF, one FONT, 16 XFs.
inline void minimalGlobals(BiffBuilder &b, uint16_t version = 0x0600)
{
    b.bof(0x0005, version);
    Bytes font;
    font.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0);
    if (version == 0x0600)
        font.str8("Arial");
    else
        font.u8(5).raw("Arial");
    for (int i = 0; i < 4; ++i)
        b.record(0x0031, font);
    for (int i = 0; i < 16; ++i) {
        Bytes xf;
        xf.u16(0).u16(0).u16(i < 15 ? 0xFFF5 : 0x0001);
        if (version == 0x0600)
            xf.u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0).u16(0x20C0);
        else
            xf.u16(0x0020).u32(0x000020C0).u32(0);
        b.record(0x00E0, xf);
    }
}

} // namespace tabrix::test
