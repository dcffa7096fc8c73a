/*
 * Reports differences between worksheets as gtest failures that name the sheet and, where it
 * applies, the cell. In the oracle comparison, the JSON from runOracle goes to expectSameSheet,
 * which uses each cell's XF index to find a record in the list shared by the whole book and hands
 * it to expectSameStyle. The round-trip comparison, expectSameModel, needs no oracle: it takes two
 * worksheets and compares their styles as the text describe builds. Callers of runOracle should
 * ask oracleAvailable first. A failed ASSERT leaves only the helper it stands in.
 */
#pragma once
// Runs tests/workbook/oracle_xls.py (python3-xlrd, an independent reader) on a
// file and compares what it saw with what our reader read.

#include "ExternalTools.h"

#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/WorkbookReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace tabrix::test {

inline bool oracleAvailable()
{
    // The existence check comes first so that no shell is started without the interpreter. The
    // import's output is discarded; only exit status 0 counts as available.
    return std::filesystem::exists(kSystemPython)
           && std::system((std::string(kSystemPython) + " -c 'import xlrd' >/dev/null 2>&1").c_str()) == 0;
}

// The oracle's JSON for `file`: {"error": ...} when xlrd refuses it.
inline QJsonObject runOracle(const std::string &file)
{
    return runPythonOracle("oracle_xls.py", file);
}

// A style as readable text, for failure messages.
inline std::string describe(const workbook::CellStyle &s)
{
    // A set colour prints as six hex digits, so 0x1F4E79 gives "#1F4E79". Without a colour the
    // format is "auto", which ignores the extra 0u argument.
    auto color = [](const workbook::Color &c) {
        char t[16];
        std::snprintf(t, sizeof t, c ? "#%06X" : "auto", c ? unsigned(*c) : 0u);
        return std::string(t);
    };
    auto border = [&](const workbook::Border &b) { return std::to_string(int(b.style)) + "/" + color(b.color); };
    // expectSameModel compares this text, so a style property left out here would go unchecked in
    // the round trip.
    return s.font.name + " " + std::to_string(s.font.size) + (s.font.bold ? " bold" : "")
           + (s.font.italic ? " italic" : "") + (s.font.strikeout ? " strike" : "") + " u"
           + std::to_string(int(s.font.underline)) + " " + color(s.font.color) + " fill " + color(s.fillColor)
           + " borders " + border(s.left) + " " + border(s.right) + " " + border(s.top) + " " + border(s.bottom)
           + " align " + std::to_string(int(s.horizontal)) + "/" + std::to_string(int(s.vertical))
           + (s.wrapText ? " wrap" : "") + " format \"" + s.numberFormat + "\"";
}

// A missing key or a value that is not a string gives an empty string rather than an error.
inline std::string str(const QJsonValue &v)
{
    return v.toString().toStdString();
}

inline std::optional<uint32_t> oracleColor(const QJsonValue &v)
{
    // Only an explicit null means no fixed colour. A missing key is undefined, not null, and would
    // come out as 0, which is black.
    if (v.isNull())
        return std::nullopt;
    return uint32_t(v.toInteger());
}

// Compares the style our reader gave a cell with the oracle's XF record.
inline void expectSameStyle(const workbook::CellStyle &ours, const QJsonObject &xf, const QJsonArray &fileFormats,
                            const std::string &where)
{
    using namespace workbook;
    const QJsonObject font = xf["font"].toObject();
    EXPECT_EQ(ours.font.name, str(font["name"])) << where;
    EXPECT_DOUBLE_EQ(ours.font.size, font["size"].toDouble()) << where;
    EXPECT_EQ(ours.font.bold, font["bold"].toBool()) << where;
    EXPECT_EQ(ours.font.italic, font["italic"].toBool()) << where;
    EXPECT_EQ(ours.font.strikeout, font["strike"].toBool()) << where;
    const int underline = font["underline"].toInt();
    // The file format's underline codes are not consecutive: 1 and 2, then 0x21 and 0x22 for the
    // accounting forms. Any other code is expected to read as None.
    const Underline expectedUnderline = underline == 1      ? Underline::Single
                                        : underline == 2    ? Underline::Double
                                        : underline == 0x21 ? Underline::SingleAccounting
                                        : underline == 0x22 ? Underline::DoubleAccounting
                                                            : Underline::None;
    EXPECT_EQ(ours.font.underline, expectedUnderline) << where;
    EXPECT_EQ(ours.font.color, oracleColor(font["color"])) << where;

    const int key = xf["formatKey"].toInt();
    // The format text is compared only when the file itself defines this key. For other keys the
    // two readers may word the format differently, yet both must still agree below on whether it
    // is a date.
    if (fileFormats.contains(key)) {
        EXPECT_EQ(ours.numberFormat, str(xf["format"])) << where << " format " << key;
    }
    EXPECT_EQ(isDateFormat(ours.numberFormat), xf["isDate"].toBool())
        << where << " format " << key << " \"" << ours.numberFormat << "\"";

    EXPECT_EQ(ours.fillColor, oracleColor(xf["fill"])) << where;
    const QJsonArray borders = xf["borders"].toArray();
    // The order left, right, top, bottom must match the order of the oracle's array, since the
    // sides are paired by index.
    const Border *mine[4] = {&ours.left, &ours.right, &ours.top, &ours.bottom};
    for (int i = 0; i < 4; ++i) {
        const QJsonArray b = borders[i].toArray();
        EXPECT_EQ(int(mine[i]->style), b[0].toInt()) << where << " border " << i;
        // With style 0 there is no line to draw, so a difference in its colour is not a failure.
        if (b[0].toInt() != 0) {
            EXPECT_EQ(mine[i]->color, oracleColor(b[1])) << where << " border " << i;
        }
    }
    EXPECT_EQ(int(ours.horizontal), xf["horizontal"].toInt()) << where;
    EXPECT_EQ(int(ours.vertical), xf["vertical"].toInt()) << where;
    EXPECT_EQ(ours.wrapText, xf["wrap"].toBool()) << where;
}

// Compares one worksheet cell by cell (values, types, styles), then merges,
// column widths and row heights.
inline void expectSameSheet(const workbook::Worksheet &ours, const QJsonObject &theirs, const QJsonObject &book,
                            const std::string &file)
{
    using namespace workbook;
    const std::string sheetWhere = file + " / " + ours.name();
    const QJsonArray xfs = book["xfs"].toArray();
    const QJsonArray fileFormats = book["fileFormats"].toArray();
    const QJsonArray cells = theirs["cells"].toArray();
    // Counts the oracle's cells that are not blank, to be matched against our own count after the
    // loop.
    size_t valued = 0;
    for (const auto &entry : cells) {
        const QJsonArray c = entry.toArray();
        // Each entry is an array of row, column, kind, value and XF index.
        const auto row = uint32_t(c[0].toInt()), col = uint32_t(c[1].toInt());
        const std::string kind = str(c[2]);
        const std::string where = sheetWhere + " " + cellAddress(row, col, false);
        const auto cell = ours.find(row, col);
        // A cell the oracle lists must exist on our side even if it is blank, because it may still
        // carry a style.
        if (!cell) {
            ADD_FAILURE() << where << ": missing (" << kind << ")";
            continue;
        }
        if (kind != "blank")
            ++valued;
        // Dates are stored as plain numbers too; whether a number is a date is checked through its
        // format in expectSameStyle.
        if (kind == "number" || kind == "date") {
            ASSERT_EQ(cell->type, CellType::Number) << where;
            // Exact equality is intended: both readers decode the same stored number, so no
            // rounding is tolerated.
            EXPECT_EQ(cell->number, c[3].toDouble()) << where;
        } else if (kind == "text") {
            ASSERT_EQ(cell->type, CellType::Text) << where;
            EXPECT_EQ(cell->text, str(c[3])) << where;
        } else if (kind == "bool") {
            ASSERT_EQ(cell->type, CellType::Boolean) << where;
            EXPECT_EQ(cell->boolean, c[3].toInt() != 0) << where;
        } else if (kind == "error") {
            ASSERT_EQ(cell->type, CellType::Error) << where;
            EXPECT_EQ(int(cell->error), c[3].toInt()) << where;
        } else {
            EXPECT_EQ(cell->type, CellType::Empty) << where;
        }
        const int xf = c[4].toInt();
        // An index outside the list has no record to compare with, so only the cell's value is
        // checked.
        if (xf >= 0 && xf < xfs.size())
            expectSameStyle(ours.styleOf(*cell), xfs[xf].toObject(), fileFormats, where);
    }
    // The loop above finds cells we lack; this count finds values we have and the oracle does not.
    // If it lists 5 values and we hold 6, the totals differ. Extra empty cells on our side are not
    // counted.
    size_t ourValued = 0;
    ours.forEachCell([&](const CellView &c) { ourValued += c.type != CellType::Empty; });
    EXPECT_EQ(ourValued, valued) << sheetWhere << ": cells with values";

    std::vector<CellRange> theirMerges;
    for (const auto &m : theirs["merges"].toArray()) {
        const QJsonArray a = m.toArray();
        // The oracle gives first row, last row, first column, last column, while CellRange takes
        // both first bounds before the last ones: [4, 6, 1, 2] becomes {4, 1, 6, 2}.
        theirMerges.push_back(
            {uint32_t(a[0].toInt()), uint32_t(a[2].toInt()), uint32_t(a[1].toInt()), uint32_t(a[3].toInt())});
    }
    std::vector<CellRange> ourMerges = ours.merges();
    // The order of merges carries no meaning here, so both lists are sorted before they are
    // compared.
    std::sort(theirMerges.begin(), theirMerges.end());
    std::sort(ourMerges.begin(), ourMerges.end());
    EXPECT_EQ(ourMerges, theirMerges) << sheetWhere << ": merges";

    const QJsonObject columns = theirs["columns"].toObject();
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        const QJsonArray info = it.value().toArray();
        const auto width = ours.columnWidth(uint32_t(it.key().toInt()));
        ASSERT_TRUE(width) << sheetWhere << " column " << it.key().toStdString();
        // A hidden column must read as width 0, whatever width the oracle reports for it. Columns
        // the oracle does not list are not checked.
        EXPECT_DOUBLE_EQ(*width, info[1].toBool() ? 0.0 : info[0].toDouble())
            << sheetWhere << " column " << it.key().toStdString();
    }
    const QJsonObject rows = theirs["rows"].toObject();
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const QJsonArray info = it.value().toArray();
        const auto height = ours.rowHeight(uint32_t(it.key().toInt()));
        const std::string where = sheetWhere + " row " + it.key().toStdString();
        // A hidden row must have height 0. Otherwise a height is required when the second field is
        // set; when it is not, we may have none, but one we do have must match.
        if (info[2].toBool()) {
            ASSERT_TRUE(height) << where;
            EXPECT_EQ(*height, 0.0) << where;
        } else if (info[1].toBool() || height) {
            ASSERT_TRUE(height) << where;
            EXPECT_DOUBLE_EQ(*height, info[0].toDouble()) << where;
        }
    }
}

// A worksheet read back after writing equals the one written: cells, values,
// styles, merges, column widths, row heights, visibility.
inline void expectSameModel(const workbook::Worksheet &read, const workbook::Worksheet &written)
{
    // Must be fatal, since the loop reads both sheets at the same index. Cells are paired by
    // position in the list, so their order has to survive as well.
    ASSERT_EQ(read.cellCount(), written.cellCount()) << written.name();
    for (size_t i = 0; i < written.cellCount(); ++i) {
        const workbook::CellView w = written.cellAt(i), r = read.cellAt(i);
        const std::string where = written.name() + " " + workbook::cellAddress(w.row, w.col, false);
        ASSERT_EQ(r.row, w.row) << where;
        ASSERT_EQ(r.col, w.col) << where;
        ASSERT_EQ(r.type, w.type) << where;
        switch (w.type) {
        case workbook::CellType::Number:
            EXPECT_EQ(r.number, w.number) << where;
            break;
        case workbook::CellType::Text:
            EXPECT_EQ(r.text, w.text) << where;
            break;
        case workbook::CellType::Boolean:
            EXPECT_EQ(r.boolean, w.boolean) << where;
            break;
        case workbook::CellType::Error:
            EXPECT_EQ(r.error, w.error) << where;
            break;
        // An empty cell has no value to compare, only the style checked below.
        case workbook::CellType::Empty:
            break;
        }
        // Each cell's style is looked up through its own worksheet and compared by content, so the
        // style numbers of the two books need not agree.
        EXPECT_EQ(describe(read.styleOf(r)), describe(written.styleOf(w))) << where;
    }
    // Unlike in expectSameSheet the merges are not sorted, so they must come back in the order
    // they were written.
    EXPECT_EQ(read.merges(), written.merges()) << written.name();
    EXPECT_EQ(read.columnWidths(), written.columnWidths()) << written.name();
    EXPECT_EQ(read.rowHeights(), written.rowHeights()) << written.name();
    EXPECT_EQ(read.visibility(), written.visibility()) << written.name();
}

} // namespace tabrix::test
