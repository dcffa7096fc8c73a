/*
 * Exports the grid to a spreadsheet file: it lays out the rows with every group expanded, builds a
 * workbook model from them and passes it to the writer of the chosen format. The size of the
 * layout comes first, because it decides between .xls and .xlsx, the file name, and whether the
 * table fits a worksheet at all. SheetBuilder then writes header, rows and footer in one downward
 * pass, with row_ as the current sheet row. Numbers, dates and booleans stay typed values whose
 * look comes from the cell style, and style ids and text positions are cached for reuse.
 */
#include "grid/core/GridExport.h"

#include "grid/core/FormatPattern.h"
#include "grid/core/Summary.h"
#include "sheets/ValueText.h"
#include "workbook/WorkbookError.h"
#include "workbook/WorkbookWriter.h"

#include <QDir>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace tabrix::grid {

using sheets::ValueKind;
using workbook::CellStyle;
using workbook::HorizontalAlignment;
using workbook::Worksheet;

namespace {

// The grid's colours: header and footer, group rows, group footers, their lines.
constexpr uint32_t kHeaderFill = 0xC8DFF9;
constexpr uint32_t kGroupFill = 0xF4F9FB;
constexpr uint32_t kGroupFooterFill = 0xE6F0FB;
constexpr uint32_t kLine = 0x9CBFE3;

// Pixels of one character of column width (the width of a digit of the default font).
constexpr double kPixelsPerCharacter = 7.0;
// The grid's rows are 23 pixels high: 17.25 points.
constexpr double kRowHeightPoints = 23 * 0.75;

// Every cell of the export is centred vertically in its row, as in the grid.
CellStyle cellStyle()
{
    CellStyle s;
    s.vertical = workbook::VerticalAlignment::Center;
    return s;
}

HorizontalAlignment spreadsheetAlignment(HorzAlignment a)
{
    switch (a) {
    case HorzAlignment::Left:
        return HorizontalAlignment::Left;
    case HorzAlignment::Center:
        return HorizontalAlignment::Center;
    case HorzAlignment::Right:
        return HorizontalAlignment::Right;
    }
    // Reached for a value outside the enum; the cases above all return.
    return HorizontalAlignment::General;
}

// How a date serial is shown (as the grid's default text shows it): a date, a
// date with its time, or a time alone when the date part is 0.
enum class DateShape { Date, DateTime, Time, DateTimeMs, TimeMs };

// Serial 45000 has no time part and is a Date, 45000.5 is noon on that day and a DateTime, 0.5 is
// a Time. Serial 0 is midnight and so a Date, because that test comes before the one for day 0. A
// serial that cannot be split also counts as a Date.
DateShape dateShape(double serial)
{
    const auto t = sheets::splitDateSerial(serial, sheets::TimePrecision::Milliseconds);
    if (!t || t->midnight)
        return DateShape::Date;
    // A time without milliseconds is 8 characters long, one with them 12.
    const bool millis = t->time.size() > 8; // "HH:MM:SS.mmm"
    if (t->day == 0)
        return millis ? DateShape::TimeMs : DateShape::Time;
    return millis ? DateShape::DateTimeMs : DateShape::DateTime;
}

const char *dateCode(DateShape shape)
{
    switch (shape) {
    case DateShape::Date:
        return "yyyy-mm-dd";
    case DateShape::DateTime:
        return "yyyy-mm-dd hh:mm:ss";
    case DateShape::Time:
        return "hh:mm:ss";
    case DateShape::DateTimeMs:
        return "yyyy-mm-dd hh:mm:ss.000";
    case DateShape::TimeMs:
        return "hh:mm:ss.000";
    }
    return "yyyy-mm-dd";
}

// A date the grid shows as a date (it shows no text for serials out of its range).
bool showsAsDate(double serial)
{
    // Negative, infinite and NaN serials are refused, and writeRecord then leaves the cell empty.
    return std::isfinite(serial) && serial >= 0 && serial <= 2958465; // 9999-12-31
}

// Writes the sheet row by row. Styles are looked up once per column and kind
// of cell, not per cell; texts of the result go into one shared-string table,
// each distinct text once.
class SheetBuilder {
public:
    SheetBuilder(GridData &data, const ExportView &view, workbook::Workbook &book)
        : data_(data), view_(view), book_(book), sheet_(book.addSheet("Sheet1")),
          strings_(std::make_shared<std::vector<std::string>>())
    {
        // The table is still empty here. The sheet and the builder share the one vector, so texts
        // that sharedText appends later belong to the sheet as well.
        sheet_.setSharedStrings(strings_);
        // An unbound column is kept as -1 instead of being dropped, so that fields_, records_ and
        // the sheet's columns all use the position in view.columns.
        for (const int c : view.columns)
            fields_.push_back(data.isBound(c) ? data.column(c).field : -1);
        records_.resize(view.columns.size());
    }

    // Meant to run once per builder, since row_ continues from where it stands and is not reset.
    void build(const std::vector<ViewRow> &rows)
    {
        const size_t columns = view_.columns.size();
        sheet_.setDefaultRowHeight(kRowHeightPoints);
        for (size_t i = 0; i < columns; ++i) {
            // There may be fewer widths than columns; the rest get the default. A negative width
            // counts as 0, and 70 pixels become 70 / 7 = 10 characters.
            const int px = i < view_.widths.size() ? view_.widths[i] : kDefaultColumnWidth;
            sheet_.setColumnWidth(uint32_t(i), std::max(0, px) / kPixelsPerCharacter);
        }
        writeHeader();
        // The 2 stands for the header and the footer: 100 rows of 5 columns reserve 510 cells.
        // This is an upper bound, because blank cells of records are not written.
        sheet_.reserveCells((rows.size() + 2) * columns);
        for (const ViewRow &r : rows) {
            switch (r.kind) {
            case RowKind::Record:
                writeRecord(r.ref);
                break;
            case RowKind::Group:
                writeGroupRow(r.ref, r.level);
                break;
            case RowKind::GroupFooter:
                writeSummaries(r.ref, true);
                break;
            }
            // Advances even when the row wrote no cell, so a record of blanks keeps its place and
            // the sheet has the number of rows that layOut counted.
            ++row_;
        }
        if (view_.footer) {
            // The group id has no meaning for the footer row; 0 is a filler.
            writeSummaries(0, false);
            ++row_;
        }
    }

private:
    static CellStyle filled(uint32_t fill)
    {
        CellStyle s = cellStyle();
        s.fillColor = fill;
        s.top = s.bottom = s.left = s.right = {workbook::BorderStyle::Thin, kLine};
        return s;
    }

    uint32_t addStyle(const CellStyle &s) { return book_.styles()->add(s); }

    void writeHeader()
    {
        CellStyle s = filled(kHeaderFill);
        s.font.bold = true;
        const uint32_t style = addStyle(s);
        for (size_t i = 0; i < view_.columns.size(); ++i)
            sheet_.setText(row_, uint32_t(i), data_.column(view_.columns[i]).caption.toStdString(), style);
        ++row_;
    }

    // ---- records

    struct RecordStyles {
        bool ready = false;
        uint32_t general = 0; // texts, booleans; numbers without a pattern
        uint32_t number = 0;
        // Indexed by DateShape, with one slot for each of its five values. A further shape needs
        // longer arrays here and in dateReady.
        uint32_t dates[5] = {};
        bool dateReady[5] = {};
    };

    RecordStyles &recordStyles(size_t i)
    {
        RecordStyles &r = records_[i];
        if (!r.ready) {
            const CellPresentation &p = data_.column(view_.columns[i]).presentation;
            CellStyle s = cellStyle();
            if (p.isCurrency())
                s.horizontal = spreadsheetAlignment(p.alignment);
            // Registered before the number format is set, so that texts and booleans of a currency
            // column get its alignment but not its pattern. Without a currency presentation both
            // ids stand for the same look.
            r.general = addStyle(s);
            if (p.isCurrency())
                s.numberFormat = FormatPattern(p.displayFormat).spreadsheetCode().toStdString();
            r.number = addStyle(s);
            r.ready = true;
        }
        return r;
    }

    // Dates of one column can differ in shape, so the style is chosen per cell but registered once
    // per column and shape. In a currency column a date keeps the column's alignment, while its
    // format comes from the shape and not from the display pattern.
    uint32_t recordDateStyle(size_t i, DateShape shape)
    {
        RecordStyles &r = recordStyles(i);
        const auto k = size_t(shape);
        if (!r.dateReady[k]) {
            const CellPresentation &p = data_.column(view_.columns[i]).presentation;
            CellStyle s = cellStyle();
            if (p.isCurrency())
                s.horizontal = spreadsheetAlignment(p.alignment);
            s.numberFormat = dateCode(shape);
            r.dates[k] = addStyle(s);
            r.dateReady[k] = true;
        }
        return r.dates[k];
    }

    uint32_t sharedText(std::string_view text)
    {
        // The size is read before the text is appended and so is the new text's position: with 3
        // texts stored, a new one gets 3 and a repeated one gets its earlier number. The map keeps
        // the view and not a copy, so callers must pass text that outlives the builder. Views into
        // strings_ would not do, as its strings can move when the vector grows.
        auto [it, inserted] = textIndex_.try_emplace(text, uint32_t(strings_->size()));
        if (inserted)
            strings_->emplace_back(text);
        return it->second;
    }

    void writeRecord(uint32_t record)
    {
        const sheets::ResultTable *table = data_.table();
        for (size_t i = 0; i < fields_.size(); ++i) {
            const int field = fields_[i];
            // The cell is left unwritten, and the columns after it keep their positions.
            if (field < 0 || table == nullptr || record >= table->rowCount())
                continue;
            const auto col = uint32_t(i);
            switch (table->kind(record, size_t(field))) {
            case ValueKind::Null:
                break;
            case ValueKind::Number:
                sheet_.setNumber(row_, col, table->number(record, size_t(field)), recordStyles(i).number);
                break;
            case ValueKind::Text: {
                const std::string_view text = table->text(record, size_t(field));
                // An empty text is treated like a null and writes no cell.
                if (!text.empty())
                    sheet_.setSharedText(row_, col, sharedText(text), recordStyles(i).general);
                break;
            }
            case ValueKind::Boolean:
                // The result keeps a boolean as a number; anything but 0 is true.
                sheet_.setBoolean(row_, col, table->number(record, size_t(field)) != 0, recordStyles(i).general);
                break;
            case ValueKind::DateTime: {
                const double serial = table->number(record, size_t(field));
                // The serial is written as a number, and the date format in the style makes it
                // read as a date.
                if (showsAsDate(serial))
                    sheet_.setNumber(row_, col, serial, recordDateStyle(i, dateShape(serial)));
                break;
            }
            }
        }
    }

    // ---- group rows, group footers and the footer

    void writeGroupRow(uint32_t group, uint8_t level)
    {
        // 0 means that no group row has been written yet; the style is then shared by the groups
        // of all levels.
        if (groupStyle_ == 0) {
            CellStyle s = filled(kGroupFill);
            s.font.bold = true;
            groupStyle_ = addStyle(s);
        }
        // Four spaces per level, so a group at level 2 starts with eight.
        const QString indent(int(level) * 4, QLatin1Char(' '));
        // Written as the cell's own text and not through sharedText, whose map would be left with
        // a view into this temporary string.
        sheet_.setText(row_, 0, (indent + data_.groupRowText(group)).toStdString(), groupStyle_);
        // The text stands in the first column alone; blank cells carry the fill and the lines
        // across the rest of the row.
        for (size_t i = 1; i < view_.columns.size(); ++i)
            sheet_.setBlank(row_, uint32_t(i), groupStyle_);
    }

    // One summary cell in the style of its row: the pattern as number format, the footer alignment.
    uint32_t summaryStyle(uint32_t fill, const QString &code, HorzAlignment alignment)
    {
        CellStyle s = filled(fill);
        s.numberFormat = code.toStdString();
        s.horizontal = spreadsheetAlignment(alignment);
        // The key covers what varies between summary cells: fill, format code and alignment. A
        // further varying property has to join the key, or cells would pick up each other's style.
        // The separators keep neighbouring parts from running together.
        const QString key =
            QString::number(fill) + QLatin1Char('\x1f') + code + QLatin1Char('\x1f') + QString::number(int(alignment));
        auto it = summaryStyles_.find(key);
        if (it == summaryStyles_.end())
            it = summaryStyles_.emplace(key, addStyle(s)).first;
        return it->second;
    }

    // A group footer (of `group`) or the footer row: each column's summary as the grid shows it.
    void writeSummaries(uint32_t group, bool groupFooter)
    {
        const uint32_t fill = groupFooter ? kGroupFooterFill : kHeaderFill;
        for (size_t i = 0; i < view_.columns.size(); ++i) {
            const int c = view_.columns[i];
            const ColumnSettings &settings = data_.column(c);
            const QString &pattern = groupFooter ? settings.groupFooterFormat : settings.footerFormat;
            const SummaryValue v = groupFooter ? data_.groupSummary(group, c) : data_.footerSummary(c);
            const auto col = uint32_t(i);
            // Group footers and the footer row share this one alignment setting.
            const HorzAlignment alignment = settings.footerAlignmentHorz;
            switch (v.kind) {
            case SummaryValue::Kind::None:
                // A column without a summary still gets a cell, so that the fill and lines of the
                // row have no gap.
                sheet_.setBlank(row_, col, summaryStyle(fill, QStringLiteral("General"), alignment));
                break;
            case SummaryValue::Kind::Number:
                // The value stays a number that the spreadsheet can calculate with; the pattern is
                // translated into a format code instead of being applied to a text.
                sheet_.setNumber(row_, col, v.number,
                                 summaryStyle(fill, FormatPattern(pattern).spreadsheetCode(), alignment));
                break;
            case SummaryValue::Kind::DateTime: {
                // Without a pattern the value's own shape decides, as for records: a maximum of
                // 45000.5 is shown with date and time.
                const QString code = pattern.isEmpty() ? QString::fromLatin1(dateCode(dateShape(v.number)))
                                                       : FormatPattern(pattern).spreadsheetCode();
                sheet_.setNumber(row_, col, v.number, summaryStyle(fill, code, alignment));
                break;
            }
            case SummaryValue::Kind::Text:
                // A number format would not shape a text, so the pattern is handed to summaryText
                // and the finished string is stored.
                sheet_.setText(row_, col, summaryText(data_.table(), settings.field, v, pattern).toStdString(),
                               summaryStyle(fill, QStringLiteral("General"), alignment));
                break;
            }
        }
    }

    // The builder holds references to the data, the view and the book, so these must outlive it.
    GridData &data_;
    const ExportView &view_;
    workbook::Workbook &book_;
    Worksheet &sheet_;
    std::shared_ptr<std::vector<std::string>> strings_;
    std::unordered_map<std::string_view, uint32_t> textIndex_; // views into the result's texts
    std::vector<int> fields_;
    std::vector<RecordStyles> records_;
    std::unordered_map<QString, uint32_t> summaryStyles_;
    uint32_t groupStyle_ = 0;
    uint32_t row_ = 0;
};

// The rows of the view with every group expanded, and the size of the worksheet.
struct Layout {
    std::vector<ViewRow> rows;
    ExportSize size;
};

Layout layOut(GridData &data, const ExportView &view)
{
    Layout layout;
    layout.rows = data.expandedRows();
    layout.size.columns = view.columns.size();
    // One row for the header and one for the footer if it is shown: 10 view rows with a footer
    // make 12.
    layout.size.rows = 1 + layout.rows.size() + (view.footer ? 1 : 0);
    return layout;
}

void checkFits(const ExportSize &size, const std::string &path)
{
    // A table exactly at a limit still fits. The check uses the larger of the two formats' limits,
    // since exportGrid has already moved to .xlsx when .xls is too small.
    if (size.rows > workbook::kMaxRows || size.columns > workbook::kMaxColumns)
        throw workbook::WorkbookError(workbook::WorkbookErrorKind::CannotWrite, path,
                                      "导出的表格有 " + std::to_string(size.rows) + " 行、"
                                          + std::to_string(size.columns)
                                          + " 列，超出 Excel 工作表 1048576 行 × 16384 列的上限");
}

std::string localPath(const QString &path)
{
    // toStdString encodes as UTF-8, so the writers receive the path in that encoding.
    return QDir::toNativeSeparators(path).toStdString();
}

} // namespace

QString xlsFileName(const QString &chosen)
{
    const qsizetype slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QDir::separator()));
    const qsizetype dot = chosen.lastIndexOf(QLatin1Char('.'));
    // A dot counts as the start of an extension when it comes after the last separator:
    // "a.b/report" keeps its full name and becomes "a.b/report.xls", while "report.txt" becomes
    // "report.xls". With neither dot nor separator both positions are -1 and the name is kept
    // whole.
    const QString stem = dot > slash ? chosen.left(dot) : chosen;
    return stem + QStringLiteral(".xls");
}

QString xlsxFileName(const QString &xlsName)
{
    // xlsFileName has already replaced or added the extension, so one more letter is enough:
    // "out.xls" and "out" both give "out.xlsx".
    return xlsFileName(xlsName) + QLatin1Char('x');
}

ExportOutcome exportGrid(GridData &data, const ExportView &view, const QString &xlsPath)
{
    const Layout layout = layOut(data, view);
    ExportOutcome outcome;
    outcome.size = layout.size;
    // Exceeding either limit is enough to change the format. The file name then changes too, so a
    // caller has to take the written file's name from outcome.path and not from xlsPath.
    outcome.xlsx = layout.size.rows > workbook::kXlsMaxRows || layout.size.columns > workbook::kXlsMaxColumns;
    outcome.path = localPath(outcome.xlsx ? xlsxFileName(xlsPath) : xlsPath);
    // Checked before the model is built, so an oversized table throws without that work and leaves
    // no file behind.
    checkFits(layout.size, outcome.path);
    // The layout as a workbook model, then the file through the format's writer.
    workbook::Workbook book;
    // The builder is gone after this statement; the sheet's share in the string table keeps the
    // texts alive for the writer.
    SheetBuilder(data, view, book).build(layout.rows);
    if (outcome.xlsx)
        workbook::writeXlsx(book, outcome.path);
    else
        workbook::writeXls(book, outcome.path);
    return outcome;
}

} // namespace tabrix::grid
