#include "sheets/SheetModule.h"

#include "sheets/LooseKey.h"
#include "sheets/SqlStatement.h"
#include "sheets/ValueText.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace tabrix::sheets {

namespace {
// idxNum of a plan: 0 scans; c + 1 looks up column c by equality; -(c + 1)
// looks up column c by its loose key; kOrderedScan + c reads every row in the
// order of column c (an ORDER BY or GROUP BY on it needs no sort then).
constexpr int kOrderedScan = 1 << 20;
constexpr int kLooseMatchConstraint = SQLITE_INDEX_CONSTRAINT_FUNCTION;

// The bytes of a text value. As a blob: asking for text would copy a text
// that the worksheet table handed over (without a terminating zero) to add one.
std::string_view textOfSql(sqlite3_value *value)
{
    const auto *bytes = static_cast<const char *>(sqlite3_value_blob(value));
    return std::string_view(bytes ? bytes : "", size_t(sqlite3_value_bytes(value)));
}

// The loose key of an SQL value into `out`; empty for null and for blanks only.
void looseKeyOfSql(sqlite3_value *value, std::string &out)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        out.clear();
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        looseKeyText(generalNumberText(sqlite3_value_double(value)), out);
        break;
    default: {
        looseKeyText(textOfSql(value), out);
    }
    }
}

// Buffers reused from call to call (statements run on one thread at a time,
// but each thread gets its own).
std::string &looseBuffer(int n)
{
    thread_local std::string buffers[2];
    return buffers[n];
}

void looseKeyFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    std::string &key = looseBuffer(0);
    looseKeyOfSql(argv[0], key);
    if (key.empty())
        sqlite3_result_null(context);
    else
        sqlite3_result_text(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

void looseMatchFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    std::string &a = looseBuffer(0), &b = looseBuffer(1);
    looseKeyOfSql(argv[0], a);
    if (!a.empty())
        looseKeyOfSql(argv[1], b);
    sqlite3_result_int(context, !a.empty() && a == b ? 1 : 0);
}

struct SheetVtab {
    sqlite3_vtab base; // first: SQLite sees only this
    std::shared_ptr<const SheetTable> table;
};

struct SheetCursor {
    sqlite3_vtab_cursor base; // first
    const SheetTable *table = nullptr;
    bool scan = true;                // every row, or the rows of a lookup
    std::span<const uint32_t> found; // lookup result
    size_t position = 0;
    size_t end = 0;
    size_t textsFetched = SIZE_MAX; // the row of a lookup whose texts were prefetched

    size_t row() const { return scan ? position : found[position]; }
};

int connectTable(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **out, char **error)
{
    const auto *source = static_cast<const SheetTableSource *>(aux);
    if (argc != 4 || !source) {
        *error = sqlite3_mprintf("worksheet table needs one id");
        return SQLITE_ERROR;
    }
    char *end = nullptr;
    const long long id = std::strtoll(argv[3], &end, 10);
    std::shared_ptr<const SheetTable> table = end && *end == '\0' ? source->sheetTableById(id) : nullptr;
    if (!table || table->columnCount() == 0) {
        *error = sqlite3_mprintf("no worksheet table %s", argv[3]);
        return SQLITE_ERROR;
    }
    std::string schema = "CREATE TABLE x(";
    const auto &fields = table->data().fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            schema += ',';
        schema += quoteSqlIdentifier(fields[i].name);
        schema += ' ';
        schema += declaredTypeName(fields[i].type);
    }
    schema += ')';
    const int rc = sqlite3_declare_vtab(db, schema.c_str());
    if (rc != SQLITE_OK)
        return rc;
    auto *vtab = new (std::nothrow) SheetVtab{};
    if (!vtab)
        return SQLITE_NOMEM;
    vtab->table = std::move(table);
    *out = &vtab->base;
    return SQLITE_OK;
}

int createTable(sqlite3 *db, void *aux, int argc, const char *const *argv, sqlite3_vtab **out, char **error)
{
    return connectTable(db, aux, argc, argv, out, error);
}

int disconnectTable(sqlite3_vtab *vtab)
{
    delete reinterpret_cast<SheetVtab *>(vtab);
    return SQLITE_OK;
}

int bestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info)
{
    const auto &table = *reinterpret_cast<SheetVtab *>(vtab)->table;
    const double rows = double(table.rowCount()) + 1;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.usable && c.op == kLooseMatchConstraint && c.iColumn >= 0) {
            info->aConstraintUsage[i].argvIndex = 1;
            // The rows found are exactly those loose_match() accepts (same loose
            // keys, the empty key finds none): no need to check each again.
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = -(c.iColumn + 1);
            info->estimatedCost = 10 + std::log2(rows);
            info->estimatedRows = 10;
            return SQLITE_OK;
        }
        if (!c.usable || c.op != SQLITE_INDEX_CONSTRAINT_EQ || c.iColumn < 0)
            continue;
        // The index compares bytes: only of use under the binary collation.
        const char *collation = sqlite3_vtab_collation(info, i);
        if (collation && sqlite3_stricmp(collation, "BINARY") != 0)
            continue;
        info->aConstraintUsage[i].argvIndex = 1;
        info->aConstraintUsage[i].omit = 0; // the database checks each row found again
        info->idxNum = c.iColumn + 1;
        info->estimatedCost = 10 + std::log2(rows);
        info->estimatedRows = 10;
        return SQLITE_OK;
    }
    info->idxNum = 0;
    info->estimatedCost = rows;
    info->estimatedRows = sqlite3_int64(rows);
    // One column ascending, as the database would sort it (the column's own
    // collation, binary: SQLite passes no other). Rows of equal values come
    // in row order, as its own sort leaves them, so that aggregates over a
    // group see them in the same order. Not for DISTINCT, which may want
    // rows left out.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn >= 0 && !info->aOrderBy[0].desc
        && size_t(info->aOrderBy[0].iColumn) < table.columnCount() && sqlite3_vtab_distinct(info) <= 1) {
        info->idxNum = kOrderedScan + info->aOrderBy[0].iColumn;
        info->orderByConsumed = 1;
    }
    return SQLITE_OK;
}

int openCursor(sqlite3_vtab *vtab, sqlite3_vtab_cursor **out)
{
    auto *cursor = new (std::nothrow) SheetCursor{};
    if (!cursor)
        return SQLITE_NOMEM;
    cursor->table = reinterpret_cast<SheetVtab *>(vtab)->table.get();
    *out = &cursor->base;
    return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<SheetCursor *>(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor *base, int idxNum, const char *, int argc, sqlite3_value **argv)
{
    auto *cursor = reinterpret_cast<SheetCursor *>(base);
    const SheetTable &table = *cursor->table;
    cursor->scan = true;
    cursor->position = 0;
    cursor->end = table.rowCount();
    if (idxNum < 0 && argc >= 1 && size_t(-idxNum - 1) < table.columnCount()) {
        cursor->scan = false;
        std::string &key = looseBuffer(0);
        looseKeyOfSql(argv[0], key);
        cursor->found = key.empty() ? std::span<const uint32_t>() : table.rowsWithLooseKey(size_t(-idxNum - 1), key);
        cursor->end = cursor->found.size();
        for (size_t i = 0; i < cursor->end && i < 2; ++i)
            table.data().prefetchRow(cursor->found[i]);
        return SQLITE_OK;
    }
    if (idxNum >= kOrderedScan) {
        if (size_t(idxNum - kOrderedScan) < table.columnCount()) {
            cursor->scan = false;
            cursor->found = table.rowsInOrder(size_t(idxNum - kOrderedScan));
            cursor->end = cursor->found.size();
        }
        return SQLITE_OK;
    }
    if (idxNum <= 0 || argc < 1)
        return SQLITE_OK;
    const auto column = size_t(idxNum - 1);
    if (column >= table.columnCount())
        return SQLITE_OK;
    const bool textColumn = table.data().field(column).type == FieldType::ftWideString;
    sqlite3_value *value = argv[0];
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: // equals nothing
        cursor->scan = false;
        cursor->found = {};
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        if (!textColumn) {
            cursor->scan = false;
            cursor->found = table.rowsWithNumber(column, sqlite3_value_double(value));
        }
        break;
    case SQLITE_TEXT:
        if (textColumn) {
            cursor->scan = false;
            cursor->found = table.rowsWithText(column, textOfSql(value));
        }
        break;
    default:
        break; // other comparisons convert values: scan, the database decides
    }
    if (!cursor->scan) {
        cursor->end = cursor->found.size();
        for (size_t i = 0; i < cursor->end && i < 2; ++i)
            table.data().prefetchRow(cursor->found[i]);
    }
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor *base)
{
    auto *cursor = reinterpret_cast<SheetCursor *>(base);
    // The rows of a lookup lie anywhere: fetch the next one's cells while the
    // database works on this one.
    if (!cursor->scan && cursor->position + 2 < cursor->end)
        cursor->table->data().prefetchRow(cursor->found[cursor->position + 2]);
    ++cursor->position;
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor *base)
{
    const auto *cursor = reinterpret_cast<SheetCursor *>(base);
    return cursor->position >= cursor->end;
}

int column(sqlite3_vtab_cursor *base, sqlite3_context *context, int index)
{
    auto *cursor = reinterpret_cast<SheetCursor *>(base);
    const ResultTable &data = cursor->table->data();
    const size_t row = cursor->row();
    if (!cursor->scan && cursor->textsFetched != row) {
        // The first cell read of a row found: its other texts are read soon.
        cursor->textsFetched = row;
        data.prefetchRowTexts(row);
    }
    const auto col = size_t(index);
    if (index < 0 || col >= data.columnCount()) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    switch (data.kind(row, col)) {
    case ValueKind::Null:
        sqlite3_result_null(context);
        break;
    case ValueKind::Boolean:
        sqlite3_result_int(context, data.number(row, col) != 0 ? 1 : 0);
        break;
    case ValueKind::Text: {
        // The table outlives every statement that reads it.
        const std::string_view text = data.text(row, col);
        sqlite3_result_text(context, text.data(), int(text.size()), SQLITE_STATIC);
        break;
    }
    default:
        sqlite3_result_double(context, data.number(row, col));
        break;
    }
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor *base, sqlite3_int64 *out)
{
    *out = sqlite3_int64(reinterpret_cast<SheetCursor *>(base)->row());
    return SQLITE_OK;
}

int findFunction(sqlite3_vtab *, int argumentCount, const char *name,
                 void (**function)(sqlite3_context *, int, sqlite3_value **), void **userData)
{
    if (argumentCount != 2 || sqlite3_stricmp(name, std::string(kLooseMatchFunction).c_str()) != 0)
        return 0;
    *function = looseMatchFunction;
    *userData = nullptr;
    return kLooseMatchConstraint;
}

sqlite3_module makeModule()
{
    sqlite3_module m;
    std::memset(&m, 0, sizeof m);
    m.iVersion = 1;
    m.xCreate = createTable; // differs from xConnect: no table without CREATE
    m.xConnect = connectTable;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnectTable;
    m.xDestroy = disconnectTable;
    m.xOpen = openCursor;
    m.xClose = closeCursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xFindFunction = findFunction;
    return m;
}

const sqlite3_module kModule = makeModule();
} // namespace

int registerSheetModule(sqlite3 *db, const SheetTableSource *source)
{
    const std::string name(kSheetModuleName);
    return sqlite3_create_module_v2(db, name.c_str(), &kModule, const_cast<SheetTableSource *>(source), nullptr);
}

int registerLooseKeyFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    int rc = sqlite3_create_function_v2(db, std::string(kLooseKeyFunction).c_str(), 1, flags, nullptr, looseKeyFunction,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, std::string(kLooseMatchFunction).c_str(), 2, flags, nullptr,
                                        looseMatchFunction, nullptr, nullptr, nullptr);
    return rc;
}

std::string_view declaredTypeName(FieldType type)
{
    switch (type) {
    case FieldType::ftFloat:
        return "FLOAT";
    case FieldType::ftCurrency:
        return "CURRENCY";
    case FieldType::ftDateTime:
        return "DATETIME";
    case FieldType::ftBoolean:
        return "BOOLEAN";
    default:
        return "TEXT";
    }
}

std::optional<FieldType> fieldTypeFromDeclared(std::string_view declared)
{
    for (FieldType t : {FieldType::ftFloat, FieldType::ftCurrency, FieldType::ftDateTime, FieldType::ftBoolean,
                        FieldType::ftWideString}) {
        const std::string_view name = declaredTypeName(t);
        if (declared.size() == name.size() && sqlite3_strnicmp(declared.data(), name.data(), int(name.size())) == 0)
            return t;
    }
    return std::nullopt;
}

} // namespace tabrix::sheets
