#pragma once
// What the benchmarks' generators share: Chinese names and departments made
// from a number, month names, shuffled keys, a worksheet with its header row,
// number-format styles, and the program's frame (one FOLDER argument, errors
// on stderr).

#include "workbook/Workbook.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tabrix::bench {

inline constexpr const char *kSurnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
inline constexpr const char *kGiven[] = {"伟", "芳", "娜", "敏", "静", "磊", "洋", "勇", "艳", "杰", "涛", "明"};
inline constexpr const char *kDepartments[] = {"财务部",   "人事部",   "销售一部", "销售二部",
                                               "生产车间", "仓储物流", "研发中心"};

inline constexpr const char *kMonthNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                              "七月", "八月", "九月", "十月", "十一月", "十二月"};

// A person's name of three characters; 1,440 different ones.
inline std::string personName(uint32_t i)
{
    return std::string(kSurnames[i % 10]) + kGiven[(i / 10) % 12] + kGiven[(i / 120) % 12];
}

// The key of row r (1-based) of a shuffled sheet of `count` keys first,
// first + 1, ...: first + (r * step) mod count. With a step prime to count,
// every key comes once.
inline uint32_t shuffledKey(uint32_t r, uint64_t step, uint32_t count, uint32_t first = 1)
{
    return first + uint32_t((uint64_t(r) * step) % count);
}

// A new worksheet with the header row, room made for `rows` records.
inline workbook::Worksheet &addSheet(workbook::Workbook &book, const std::string &name,
                                     const std::vector<const char *> &headers, uint32_t rows)
{
    workbook::Worksheet &sheet = book.addSheet(name);
    sheet.reserveCells(size_t(rows + 1) * headers.size());
    for (size_t c = 0; c < headers.size(); ++c)
        sheet.setText(0, uint32_t(c), headers[c]);
    return sheet;
}

// A style of the book with the number format, e.g. "yyyy-mm-dd".
inline uint32_t numberStyle(workbook::Workbook &book, const char *numberFormat)
{
    workbook::CellStyle style;
    style.numberFormat = numberFormat;
    return book.styles()->add(style);
}

// The main of a generator: `write` fills the folder named by the one argument
// (created if need be). Returns the exit status: 2 for a wrong call, 1 when
// writing failed.
inline int generateInto(int argc, char **argv, const std::function<void(const std::filesystem::path &)> &write)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        write(folder);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace tabrix::bench
