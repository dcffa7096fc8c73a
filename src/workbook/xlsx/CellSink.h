/*
 * Offers one set of cell methods for two modes, chosen by whether sheet_ is set. Without a sheet,
 * cells become compact records in cells_, their text goes into one common buffer and row heights
 * into a list. appendTo() then replays them through the same Worksheet setters that direct mode
 * calls. With several sinks, the caller must append them in sheet order.
 */
#pragma once
// Where a sheet handler puts the cells it reads: straight into the worksheet,
// or into a list kept aside (a segment parsed on another thread) and appended
// to the worksheet later, in order.

#include "workbook/Workbook.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabrix::workbook::xlsx {

class CellSink {
public:
    // Cells go straight into `sheet`.
    explicit CellSink(Worksheet &sheet) : sheet_(&sheet) {}
    // Cells are kept until appendTo().
    CellSink() = default;

    void number(uint32_t row, uint32_t col, double value, uint32_t style)
    {
        if (sheet_)
            sheet_->setNumber(row, col, value, style);
        else
            cells_.push_back(Cell::of(row, col, style, CellType::Number, 0, value));
    }
    void shared(uint32_t row, uint32_t col, uint32_t index, uint32_t style)
    {
        // Only the shared-string index is kept, so the table itself need not be loaded while cells
        // are being collected.
        if (sheet_)
            sheet_->setSharedText(row, col, index, style);
        else
            cells_.push_back(Cell::of(row, col, style, CellType::Text, 1, 0, index));
    }
    void text(uint32_t row, uint32_t col, std::string_view text, uint32_t style)
    {
        if (sheet_) {
            sheet_->setText(row, col, text, style);
            return;
        }
        // The buffer's size before the append is where this text will start: "ab" then "cde" are
        // kept as offset 0, length 2 and offset 2, length 3. The record must therefore be made
        // before texts_ grows. Offsets, unlike pointers, stay valid when the buffer is
        // reallocated.
        cells_.push_back(
            Cell::of(row, col, style, CellType::Text, 0, 0, uint32_t(texts_.size()), uint32_t(text.size())));
        texts_.append(text);
    }
    void boolean(uint32_t row, uint32_t col, bool value, uint32_t style)
    {
        if (sheet_)
            sheet_->setBoolean(row, col, value, style);
        else
            cells_.push_back(Cell::of(row, col, style, CellType::Boolean, uint8_t(value ? 1 : 0)));
    }
    void error(uint32_t row, uint32_t col, CellError error, uint32_t style)
    {
        if (sheet_)
            sheet_->setError(row, col, error, style);
        else
            cells_.push_back(Cell::of(row, col, style, CellType::Error, uint8_t(error)));
    }
    void blank(uint32_t row, uint32_t col, uint32_t style)
    {
        if (sheet_)
            sheet_->setBlank(row, col, style);
        else
            cells_.push_back(Cell::of(row, col, style, CellType::Empty, 0));
    }
    void rowHeight(uint32_t row, double points)
    {
        if (sheet_)
            sheet_->setRowHeight(row, points);
        else
            heights_.emplace_back(row, points);
    }

    // Appends the kept cells and row heights to `sheet`, in the order read.
    void appendTo(Worksheet &sheet) const
    {
        // Nothing is cleared, so a second call would add the same cells again. For a sink that
        // writes directly the lists are empty and this does nothing.
        for (const Cell &c : cells_) {
            switch (c.type) {
            case CellType::Number:
                sheet.setNumber(c.row, c.col, c.value.number, c.style);
                break;
            case CellType::Text:
                // A set flag means offset is a shared-string index; otherwise offset and length
                // select a part of texts_.
                if (c.flag)
                    sheet.setSharedText(c.row, c.col, c.value.text.offset, c.style);
                else
                    sheet.setText(c.row, c.col,
                                  std::string_view(texts_).substr(c.value.text.offset, c.value.text.length), c.style);
                break;
            case CellType::Boolean:
                sheet.setBoolean(c.row, c.col, c.flag != 0, c.style);
                break;
            case CellType::Error:
                sheet.setError(c.row, c.col, CellError(c.flag), c.style);
                break;
            case CellType::Empty:
                sheet.setBlank(c.row, c.col, c.style);
                break;
            }
        }
        // Heights follow after all the cells here, whereas direct mode sets them as they are read.
        for (const auto &[row, points] : heights_)
            sheet.setRowHeight(row, points);
    }
    size_t keptCells() const { return cells_.size(); }

private:
    struct Cell { // 24 bytes
        uint32_t row;
        uint16_t col;
        CellType type;
        uint8_t flag; // shared text, boolean value or error code
        uint32_t style;
        // type tells which member is in use: number for Number cells, text for the others.
        union {
            double number;
            struct {
                uint32_t offset, length; // shared-string index, or the text in texts_
            } text;
        } value;

        static Cell of(uint32_t row, uint32_t col, uint32_t style, CellType type, uint8_t flag, double number = 0,
                       uint32_t offset = 0, uint32_t length = 0)
        {
            // The column is narrowed to 16 bits, so it must be below 65536; .xlsx sheets end at
            // 16384 columns.
            Cell c{row, uint16_t(col), type, flag, style, {}};
            // Fills just the member that appendTo() will read for this type. Boolean, error and
            // empty cells leave offset and length at 0, as their content fits in flag.
            if (type == CellType::Number)
                c.value.number = number;
            else
                c.value.text = {offset, length};
            return c;
        }
    };
    // Null means that cells are kept; it is set by the constructor and not changed afterwards by
    // the methods here.
    Worksheet *sheet_ = nullptr;
    std::vector<Cell> cells_;
    std::string texts_;
    std::vector<std::pair<uint32_t, double>> heights_;
};

} // namespace tabrix::workbook::xlsx
