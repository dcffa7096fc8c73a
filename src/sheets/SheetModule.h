#pragma once
// The worksheet tables inside the database: a virtual-table module that shows a
// SheetTable to SQL without copying it. A table is made by
//   CREATE VIRTUAL TABLE "name" USING tabrix_sheet(<id>)
// where <id> is the number under which the source knows the SheetTable. Several
// tables may show the same SheetTable (one per place a statement names it).
//
// Equality constraints on a column are answered from the column's index, so
// joins on a key do not compare every pair of rows; so is loose_match(column, x)
// (LooseKey.h), from an index of the column's loose keys.

#include "sheets/SheetTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

struct sqlite3;

namespace tabrix::sheets {

class SheetTableSource {
public:
    virtual ~SheetTableSource() = default;
    // The table known under `id`; null when there is none.
    virtual std::shared_ptr<const SheetTable> sheetTableById(int64_t id) const = 0;
};

inline constexpr std::string_view kSheetModuleName = "tabrix_sheet";

// Registers the module on the connection; `source` must outlive it.
// Returns an SQLite result code.
int registerSheetModule(sqlite3 *db, const SheetTableSource *source);

// Registers loose_key() and loose_match() (LooseKey.h) on the connection.
// Returns an SQLite result code.
int registerLooseKeyFunctions(sqlite3 *db);

// The type a column is declared with, from which a result column's field type
// is read back: FLOAT, CURRENCY, DATETIME, BOOLEAN or TEXT.
std::string_view declaredTypeName(FieldType type);
// The field type of a declared type name; nothing for other names.
std::optional<FieldType> fieldTypeFromDeclared(std::string_view declared);

} // namespace tabrix::sheets
