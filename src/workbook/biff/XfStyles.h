#pragma once
// Maps the XF indexes of cell records to the workbook's StyleTable: each XF is
// turned into a CellStyle (font, number format, fill, borders, alignment) once,
// on first use.

#include "workbook/Workbook.h"
#include "workbook/biff/Globals.h"

#include <memory>
#include <vector>

namespace tabrix::workbook::biff {

class XfStyles {
public:
    XfStyles(const Globals &globals, std::shared_ptr<StyleTable> table);

    // The StyleTable index of XF `xf`; the default style for an XF the
    // workbook does not have.
    uint32_t styleOf(uint16_t xf)
    {
        if (xf >= cache_.size())
            return 0;
        if (cache_[xf] < 0)
            cache_[xf] = int32_t(table_->add(cellStyle(globals_.xfs[xf])));
        return uint32_t(cache_[xf]);
    }

    CellStyle cellStyle(const XfRecord &xf) const;
    // The colour of a palette index; automatic for the system colours.
    Color color(uint16_t index) const;

private:
    const Globals &globals_;
    std::shared_ptr<StyleTable> table_;
    std::vector<int32_t> cache_;
};

} // namespace tabrix::workbook::biff
