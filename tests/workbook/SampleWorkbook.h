#pragma once
// The workbook both writers' tests write: every kind of value, the number
// formats, fonts, fills, borders, alignment, merges and sizes that the grid
// export and the header merge produce, and the formats' edge cases.

#include "workbook/Workbook.h"

#include <string>

namespace tabrix::test {

// A workbook with everything the grid export and the header merge write.
inline tabrix::workbook::Workbook sampleWorkbook()
{
    using namespace tabrix::workbook;
    Workbook book;
    StyleTable &styles = *book.styles();
    CellStyle header;
    header.font = Font{"微软雅黑", 12, true, false, false, Underline::None, 0x1F4E79};
    header.fillColor = 0xDDEBF7; // not in the default palette
    header.horizontal = HorizontalAlignment::Center;
    header.vertical = VerticalAlignment::Center;
    header.wrapText = true;
    header.bottom = {BorderStyle::Medium, 0xFF0000};
    header.left = header.right = header.top = {BorderStyle::Thin, std::nullopt};
    CellStyle money;
    money.numberFormat = "￥0.00";
    money.font.italic = true;
    money.font.underline = Underline::Single;
    money.horizontal = HorizontalAlignment::Right;
    CellStyle count;
    count.numberFormat = "\"个数:\"0";
    count.font.strikeout = true;
    CellStyle precise;
    precise.numberFormat = "0.000";
    precise.fillColor = 0xFFFF00;
    CellStyle date;
    date.numberFormat = "yyyy-mm-dd";
    CellStyle boxed;
    boxed.left = {BorderStyle::Dashed, 0x00FF00};
    boxed.top = {BorderStyle::Double, 0x0000FF};
    const uint32_t sHeader = styles.add(header), sMoney = styles.add(money), sCount = styles.add(count),
                   sPrecise = styles.add(precise), sDate = styles.add(date), sBoxed = styles.add(boxed);

    Worksheet &pay = book.addSheet("工资表");
    pay.setText(0, 0, "2024 年 3 月工资", sHeader);
    pay.setBlank(0, 1, sHeader);
    pay.setBlank(0, 2, sHeader);
    pay.merges().push_back({0, 0, 0, 2});
    pay.setText(1, 0, "姓名", sHeader);
    pay.setText(1, 1, "实发", sHeader);
    pay.setText(1, 2, "天数", sHeader);
    const char *names[] = {"张三", "李四", "Ørjan 😀", "", "O'Brien"};
    for (uint32_t i = 0; i < 5; ++i) {
        pay.setText(2 + i, 0, names[i]);
        pay.setNumber(2 + i, 1, 1234.56 * (i + 1) - 0.005 * i, sMoney);
        pay.setNumber(2 + i, 2, double(20 + i), sCount);
    }
    pay.setNumber(7, 1, 1e300, sPrecise);
    pay.setNumber(7, 2, -0.1, sPrecise);
    pay.setNumber(8, 1, 536870911, sPrecise); // largest RK integer
    pay.setNumber(8, 2, 536870912, sPrecise); // one past it
    pay.setNumber(9, 1, 45366.5, sDate);
    pay.setNumber(9, 2, 3.14159265358979, 0);
    pay.setBoolean(10, 0, true);
    pay.setBoolean(10, 1, false, sBoxed);
    pay.setError(10, 2, CellError::Div0);
    pay.setError(11, 0, CellError::NA, sBoxed);
    pay.setBlank(12, 3, sBoxed);
    pay.setColumnWidth(0, 18.5);
    pay.setColumnWidth(3, 0); // hidden
    pay.setRowHeight(0, 30);
    pay.setRowHeight(40, 24.75); // a row with a height but no cells
    pay.setRowHeight(41, 0);     // hidden

    Worksheet &notes = book.addSheet("Notes");
    notes.setVisibility(SheetVisibility::Hidden);
    notes.setText(0, 0, std::string(kMaxTextChars, 'x'));                          // longest text, split over CONTINUEs
    notes.setText(1, 0, std::string(3000, 'a') + "中文" + std::string(3000, 'b')); // UTF-16, split
    for (uint32_t i = 0; i < 3000; ++i)
        notes.setText(2 + i, i % 200, "文本 " + std::to_string(i % 1700)); // shared repeats
    notes.setNumber(65535, 255, 1);                                        // the last cell of the format
    for (uint32_t i = 0; i < 1100; ++i)
        notes.merges().push_back({5000 + i, 0, 5000 + i, 1}); // two MERGEDCELLS records
    return book;
}

} // namespace tabrix::test
