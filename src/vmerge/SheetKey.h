#pragma once
// SheetKey: names one collected worksheet in the vertical-merge lists as the
// workbook path, ">" and the worksheet's table name ("D:\a.xls>Sheet1$").
//
// The text is what the lists show. It cannot always be split back: a table
// name may itself contain ">". The pages therefore keep the SheetKey as data
// behind each row (setSheetKey() and sheetKeyOf() in vmerge/MergeControls.h).

#include <QString>

namespace tabrix::vmerge {

struct SheetKey {
    QString workbookPath;
    QString sheetName; // the table name as the catalogue lists it ("Sheet1$")

    // workbookPath + ">" + sheetName.
    QString text() const;

    // Piece 0 and piece 1 of the text split at every ">": a table name holding
    // ">" comes back cut at its first ">", and a text without ">" gives an
    // empty sheet name.
    static SheetKey split(const QString &text);

    bool operator==(const SheetKey &) const = default;
};

} // namespace tabrix::vmerge
