/*
 * Walks a record stream through one sliding buffer: next() asks window() for the four header bytes
 * and then for the body, advancing pos_ past each. The span of a plain record points straight into
 * that buffer, while a record of a joined type is first copied into joined_, since reading the
 * headers behind it may refill the buffer. Either way the data is overwritten by later reading.
 */
#include "workbook/biff/RecordReader.h"

#include "workbook/biff/ByteCursor.h"

#include <algorithm>
#include <cstdio>

namespace tabrix::workbook::biff {

namespace {
constexpr size_t kChunk = 256 * 1024;

struct Name {
    uint16_t type;
    const char *name;
};
constexpr Name kNames[] = {
    {rt::Formula, "FORMULA"},
    {rt::Eof, "EOF"},
    {rt::DateMode, "DATEMODE"},
    {rt::FilePass, "FILEPASS"},
    {rt::Font, "FONT"},
    {rt::Continue, "CONTINUE"},
    {rt::Window1, "WINDOW1"},
    {rt::CodePage, "CODEPAGE"},
    {rt::DefColWidth, "DEFCOLWIDTH"},
    {rt::ColInfo, "COLINFO"},
    {rt::WsBool, "WSBOOL"},
    {rt::BoundSheet, "BOUNDSHEET"},
    {rt::Palette, "PALETTE"},
    {rt::StandardWidth, "STANDARDWIDTH"},
    {rt::MulRk, "MULRK"},
    {rt::MulBlank, "MULBLANK"},
    {rt::RString, "RSTRING"},
    {rt::Xf, "XF"},
    {rt::MergedCells, "MERGEDCELLS"},
    {rt::Sst, "SST"},
    {rt::LabelSst, "LABELSST"},
    {rt::ExtSst, "EXTSST"},
    {rt::Dimensions, "DIMENSIONS"},
    {rt::Blank, "BLANK"},
    {rt::Number, "NUMBER"},
    {rt::Label, "LABEL"},
    {rt::BoolErr, "BOOLERR"},
    {rt::String, "STRING"},
    {rt::Row, "ROW"},
    {rt::DefaultRowHeight, "DEFAULTROWHEIGHT"},
    {rt::Window2, "WINDOW2"},
    {rt::Rk, "RK"},
    {rt::Style, "STYLE"},
    {rt::Format, "FORMAT"},
    {rt::Bof, "BOF"},
};
} // namespace

std::string recordName(uint16_t type)
{
    for (const auto &n : kNames) {
        if (n.type == type)
            return n.name;
    }
    // Eight bytes hold "0x", four hex digits and the terminator; a 16-bit type never needs more
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", unsigned(type));
    return text;
}

RecordReader::RecordReader(ByteSource &source, uint64_t start) : source_(source), size_(source.size()), pos_(start)
{}

const uint8_t *RecordReader::window(size_t n)
{
    if (pos_ >= bufStart_ && pos_ + n <= bufStart_ + bufLen_)
        return buf_.data() + (pos_ - bufStart_);
    // Subtracting n only after n > size_ is ruled out keeps this test from wrapping around.
    if (n > size_ || pos_ > size_ - n)
        return nullptr;
    // Reads ahead by kChunk so that small records are served from memory. Near the end it shrinks
    // to what is left, which the test above keeps at n or more.
    const size_t want = size_t(std::min<uint64_t>(std::max(n, kChunk), size_ - pos_));
    if (buf_.size() < want)
        buf_.resize(want);
    bufStart_ = pos_;
    // A short read is accepted as long as the n bytes asked for arrived; bufLen_ keeps the real
    // count, so a later request beyond it reads again from its own position.
    bufLen_ = source_.readAt(pos_, buf_.data(), want);
    if (bufLen_ < n)
        throw RecordError("数据流在位置 " + std::to_string(pos_ + bufLen_) + " 处无法读取");
    return buf_.data();
}

bool RecordReader::next(Record &rec)
{
    if (pos_ >= size_)
        return false;
    const uint8_t *head = window(4);
    if (!head) {
        // Fewer than four bytes left: padding after the last record.
        pos_ = size_;
        return false;
    }
    // The header is copied out before the body is requested, because that request may refill the
    // buffer under head. A caller that catches RecordError also finds the type and ordinal of the
    // broken record here.
    rec.type = le16(head);
    const uint16_t length = le16(head + 2);
    rec.offset = pos_;
    rec.ordinal = ++ordinal_;
    rec.continues = {};
    pos_ += 4;
    const uint8_t *body = window(length);
    if (!body)
        throw RecordError("记录超出数据流末尾");
    rec.data = std::span<const uint8_t>(body, length);
    pos_ += length;
    if (joinTypes_.empty() || std::find(joinTypes_.begin(), joinTypes_.end(), rec.type) == joinTypes_.end())
        return true;

    joined_.assign(rec.data.begin(), rec.data.end());
    continues_.clear();
    // A header that is not CONTINUE is only looked at: pos_ stays on it and the next call starts
    // there.
    while (pos_ < size_) {
        const uint8_t *h = window(4);
        if (!h || le16(h) != rt::Continue)
            break;
        const uint16_t more = le16(h + 2);
        pos_ += 4;
        // Joined records count too, so later ordinals still match positions in the substream.
        ++ordinal_;
        const uint8_t *data = window(more);
        if (!data)
            throw RecordError("续接记录（CONTINUE）超出数据流末尾");
        continues_.push_back(uint32_t(joined_.size()));
        joined_.insert(joined_.end(), data, data + more);
        pos_ += more;
    }
    // The spans are set only now, because joined_ and continues_ may reallocate while they grow.
    rec.data = joined_;
    rec.continues = continues_;
    return true;
}

} // namespace tabrix::workbook::biff
