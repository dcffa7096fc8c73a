#pragma once
// The two format choices the pages read at every use, never store:
// - WorkbookFormatChoice: the workbook format of the connection and of every
//   statement, "Excel 8.0" while "Excel2003版" is selected and "Excel 12.0"
//   while "Excel2007-2010版" is. The catalogue page (CataloguePage) provides it
//   over its buttons xlsFormatButton/xlsxFormatButton; the catalogue, the result page and the
//   merge pages use it (through MainContext::workbookFormat()).
// - NumericFormatChoice: "生成数值专用格式", the numeric formats of every
//   binding. The horizontal merge (HMergePage) provides it over its check box
//   numericFormatsBox; the result page reads it at every binding and sets it for
//   the length of "生成统计".

namespace tabrix {

class WorkbookFormatChoice {
public:
    virtual ~WorkbookFormatChoice() = default;

    // sheets::kFormatExcel2003 or sheets::kFormatExcel2007.
    virtual const char *workbookFormat() const = 0;
};

class NumericFormatChoice {
public:
    virtual ~NumericFormatChoice() = default;

    virtual bool numericFormatsChosen() const = 0;
    virtual void chooseNumericFormats(bool chosen) = 0;
};

} // namespace tabrix
