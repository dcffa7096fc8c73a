/*
 * Compares a sheet read by our reader with the JSON that openpyxl gives for the same file.
 * runOracle fetches the JSON for a workbook; compareSheet then takes one sheet object from it,
 * checks the cells through compareCell, and goes on to merges, column widths and row heights. The
 * helpers in between turn our enums and colours into the oracle's spelling, so that both sides can
 * be compared as text. Comparison stops at the first difference and returns it as a message; an
 * empty string means the two agree.
 */
#pragma once
// The independent reader of the .xlsx tests: tests/workbook/oracle_xlsx.py runs
// openpyxl (Debian's /usr/bin/python3) and dumps a workbook as JSON; the
// comparison names the first place where our reading differs from it.

#include "ExternalTools.h"

#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tabrix::test {

using namespace tabrix::workbook;

// The oracle's JSON for `path`: {"error": ...} when openpyxl refuses it.
inline QJsonObject runOracle(const std::string &path)
{
    // An error stands at the top level, while results are keyed by the path exactly as passed. If
    // the key is absent the result is an empty object, which the caller has to check for.
    const QJsonObject all = runPythonOracle("oracle_xlsx.py", path);
    return all.contains("error") ? all : all.value(QString::fromStdString(path)).toObject();
}

// Null, missing and non-string values all come out as "".
inline std::string str(const QJsonValue &v)
{
    return v.toString().toStdString();
}

// The tolerance is relative to the expected value `b` but never below 1e-9: for 1000000 it is
// 0.001, for 0.5 it is 1e-9. The floor keeps an expected zero from demanding bit equality. NaN on
// either side compares unequal.
inline bool sameNumber(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
}

// A colour without a value gives "auto"; otherwise six upper-case digits with leading zeros, so
// 255 becomes "0000FF".
inline std::string hex(const Color &c)
{
    if (!c)
        return "auto";
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", *c);
    return buf;
}

inline const char *underlineName(Underline u)
{
    switch (u) {
    case Underline::Single:
        return "single";
    case Underline::Double:
        return "double";
    case Underline::SingleAccounting:
        return "singleAccounting";
    case Underline::DoubleAccounting:
        return "doubleAccounting";
    // No underline is the empty string, which is also what compareCell puts in place of a null
    // from the oracle.
    case Underline::None:
        break;
    }
    return "";
}

inline const char *borderName(BorderStyle s)
{
    // Indexed by the enumerator's value, so the order has to follow the declaration of
    // BorderStyle. Adding or moving a style there means changing this table too; the same holds
    // for the two alignment tables below.
    static const char *names[] = {"",
                                  "thin",
                                  "medium",
                                  "dashed",
                                  "dotted",
                                  "thick",
                                  "double",
                                  "hair",
                                  "mediumDashed",
                                  "dashDot",
                                  "mediumDashDot",
                                  "dashDotDot",
                                  "mediumDashDotDot",
                                  "slantDashDot"};
    return names[size_t(s)];
}

inline const char *horizontalName(HorizontalAlignment h)
{
    static const char *names[] = {"general", "left",    "center",           "right",
                                  "fill",    "justify", "centerContinuous", "distributed"};
    return names[size_t(h)];
}

inline const char *verticalName(VerticalAlignment v)
{
    static const char *names[] = {"top", "center", "bottom", "justify", "distributed"};
    return names[size_t(v)];
}

// The first difference between one oracle cell and ours, or "".
inline std::string compareCell(const Worksheet &sheet, const QJsonObject &o)
{
    // Rows and columns are zero-based on both sides: 0, 0 is A1.
    const uint32_t row = uint32_t(o["row"].toInt()), col = uint32_t(o["col"].toInt());
    const std::string where = cellAddress(row, col, false) + ": ";
    const auto cell = sheet.find(row, col);
    // A cell that is present but Empty, for instance one with a style only, counts as missing,
    // since the oracle expects a value here.
    if (!cell || cell->type == CellType::Empty)
        return where + "missing";
    const std::string type = str(o["type"]);
    const QJsonValue value = o["value"];
    // Each type test checks the cell's type before its value, so a number stored as text is a
    // difference even if it reads the same.
    if (type == "n" && !(cell->type == CellType::Number && sameNumber(cell->number, value.toDouble())))
        return where + "expected number " + std::to_string(value.toDouble());
    if (type == "s" && !(cell->type == CellType::Text && cell->text == str(value)))
        return where + "expected text \"" + str(value) + "\", got \"" + std::string(cell->text) + "\"";
    if (type == "b" && !(cell->type == CellType::Boolean && cell->boolean == value.toBool()))
        return where + "expected boolean";
    if (type == "e" && !(cell->type == CellType::Error && cellErrorText(cell->error) == str(value)))
        return where + "expected error " + str(value);

    const CellStyle &style = sheet.styleOf(*cell);
    const unsigned fmtId = unsigned(o["numFmtId"].toInt());
    const auto builtin = builtinNumberFormat(fmtId);
    // Ids below 164 are the built-in formats and are looked up in our own table, with "General"
    // for those it does not know; the oracle's format text is used from 164 on. Id 14 thus ignores
    // numFmt, id 164 compares it.
    const std::string expectedFormat = fmtId < 164 ? builtin.value_or("General") : str(o["numFmt"]);
    if (style.numberFormat != expectedFormat)
        return where + "number format \"" + style.numberFormat + "\" instead of \"" + expectedFormat + "\"";
    const QJsonArray font = o["font"].toArray();
    // A null name, size or colour means the oracle makes no statement, and the property is not
    // compared.
    if (!font[0].isNull() && style.font.name != str(font[0]))
        return where + "font " + style.font.name + " instead of " + str(font[0]);
    if (!font[1].isNull() && !sameNumber(style.font.size, font[1].toDouble()))
        return where + "font size";
    if (style.font.bold != font[2].toBool() || style.font.italic != font[3].toBool())
        return where + "bold or italic";
    // Here null is a statement: no underline. It must match "", unlike the nulls that skip a
    // check.
    if (underlineName(style.font.underline) != (font[4].isNull() ? "" : str(font[4])))
        return where + "underline";
    if (!font[5].isNull() && hex(style.font.color) != str(font[5]))
        return where + "font colour " + hex(style.font.color) + " instead of " + str(font[5]);
    if (!o["fill"].isNull() && hex(style.fillColor) != str(o["fill"]))
        return where + "fill " + hex(style.fillColor) + " instead of " + str(o["fill"]);
    const QJsonArray align = o["align"].toArray();
    // Null stands for the default, which is "general" horizontally and "bottom" vertically.
    if (horizontalName(style.horizontal) != (align[0].isNull() ? "general" : str(align[0])))
        return where + "horizontal alignment " + horizontalName(style.horizontal);
    if (verticalName(style.vertical) != (align[1].isNull() ? "bottom" : str(align[1])))
        return where + "vertical alignment " + verticalName(style.vertical);
    if (style.wrapText != align[2].toBool())
        return where + "wrap";
    const QJsonArray border = o["border"].toArray();
    // The order left, right, top, bottom must match the oracle's array. The message gives the
    // index only, so "border 2" is the top edge.
    const BorderStyle ours[4] = {style.left.style, style.right.style, style.top.style, style.bottom.style};
    for (int i = 0; i < 4; ++i) {
        if (borderName(ours[i]) != (border[i].isNull() ? "" : str(border[i])))
            return where + "border " + std::to_string(i);
    }
    return {};
}

// The first difference between the oracle's sheet and ours, or "".
inline std::string compareSheet(const Worksheet &sheet, const QJsonObject &o)
{
    const QJsonArray cells = o["cells"].toArray();
    for (const QJsonValue &c : cells) {
        if (std::string diff = compareCell(sheet, c.toObject()); !diff.empty())
            return diff;
    }
    // The loop above proves that the oracle's cells exist here; the count finds those we have in
    // addition. Empty cells are left out, as they are above.
    size_t ours = 0;
    sheet.forEachCell([&](const CellView &c) { ours += c.type != CellType::Empty; });
    if (ours != size_t(cells.size()))
        return std::to_string(ours) + " cells with values instead of " + std::to_string(cells.size());

    std::vector<CellRange> merges;
    // An address that does not parse is kept as a default range, so it still counts in the
    // comparison instead of vanishing.
    for (const QJsonValue &m : o["merges"].toArray())
        merges.push_back(parseRangeAddress(str(m)).value_or(CellRange{}));
    std::vector<CellRange> ourMerges = sheet.merges();
    // Both lists are sorted because the order of merged ranges carries no meaning.
    std::sort(merges.begin(), merges.end());
    std::sort(ourMerges.begin(), ourMerges.end());
    if (merges != ourMerges)
        return "merged ranges differ";
    for (const QJsonValue &w : o["widths"].toArray()) {
        const QJsonArray a = w.toArray();
        // Each entry is first column, last column and width, with both ends included. The end is
        // clipped to the last column of a sheet, as a range may reach beyond it.
        for (int c = a[0].toInt(); c <= std::min(a[1].toInt(), int(kMaxColumns) - 1); ++c) {
            // A column without a width of its own becomes -1, which differs from every real width
            // and so is reported.
            if (!sameNumber(sheet.columnWidth(uint32_t(c)).value_or(-1), a[2].toDouble()))
                return "width of column " + columnLetters(uint32_t(c));
        }
    }
    for (const QJsonValue &h : o["heights"].toArray()) {
        const QJsonArray a = h.toArray();
        const double expected = a[1].toDouble();
        // Unlike widths, a row without its own height is compared by the sheet's default. The
        // message adds 1 to give the row number a user sees.
        if (!sameNumber(sheet.rowHeight(uint32_t(a[0].toInt())).value_or(sheet.defaultRowHeight()), expected))
            return "height of row " + std::to_string(a[0].toInt() + 1);
    }
    return {};
}

} // namespace tabrix::test
