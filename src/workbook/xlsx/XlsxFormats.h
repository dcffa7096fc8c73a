#pragma once
// The cell formats of an .xlsx being written: one libxlsxwriter format per
// distinct style of the workbook's StyleTable, created on first use.

#include "workbook/Workbook.h"

#include <vector>

typedef struct lxw_workbook lxw_workbook;
typedef struct lxw_format lxw_format;

namespace tabrix::workbook::xlsx {

class XlsxFormats {
public:
    XlsxFormats(lxw_workbook *book, const StyleTable &styles);

    // The format of a style index (the default style for indexes beyond the
    // table). Null only when libxlsxwriter ran out of memory.
    lxw_format *format(uint32_t style);
    // True when the style shows dates or times (numbers then follow the date system).
    bool isDate(uint32_t style);

private:
    lxw_workbook *book_;
    const StyleTable &styles_;
    std::vector<lxw_format *> formats_;
    std::vector<int8_t> isDate_; // -1 unknown, 0, 1
};

} // namespace tabrix::workbook::xlsx
