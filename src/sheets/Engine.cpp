#include "sheets/Engine.h"

#include "sheets/AsciiCase.h"
#include "sheets/KeyJoin.h"
#include "sheets/QueryError.h"
#include "sheets/SheetModule.h"
#include "sheets/SheetNames.h"
#include "sheets/SheetTable.h"
#include "sheets/SqlStatement.h"
#include "sheets/SqliteErrors.h"
#include "sheets/ValueText.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>

namespace tabrix::sheets {

namespace {
// Every worksheet table is named "sheet_<id>_<n>": <id> the loaded worksheet,
// <n> the place among the references to it in one statement.
constexpr std::string_view kTablePrefix = "sheet_";
// Workbooks kept open for reading further worksheets without opening them again.
constexpr size_t kOpenReaders = 4;

std::string tableName(int64_t id, int instance)
{
    return std::string(kTablePrefix) + std::to_string(id) + "_" + std::to_string(instance);
}

std::string normalPath(const std::string &path)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
    return ec ? path : absolute.lexically_normal().string();
}

bool isRefusedFunction(const char *name)
{
    static const char *const kRefused[] = {"load_extension", "fts3_tokenizer", "readfile", "writefile", "edit"};
    for (const char *refused : kRefused)
        if (sqlite3_stricmp(name, refused) == 0)
            return true;
    return false;
}

std::string hexText(const void *data, int size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    const auto *bytes = static_cast<const unsigned char *>(data);
    for (int i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

struct StatementCloser {
    void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// What one result column held, to type it once all rows are in.
struct SeenValues {
    bool number = false;
    bool date = false;
    bool boolean = false;
    bool text = false;
    bool nonBlankText = false; // a text other than blanks only (' ' pads merge results)
    bool int32Only = true;     // every number an integer that fits 32 bits
};

// The statement as a join of its worksheets on equal fields (KeyJoin.h),
// `tables` as its references name them; its names are looked up as the
// database looks them up (letters compared without case). Nothing when it is
// no such join or names a field the worksheet lacks.
std::optional<KeyJoin> keyJoinOf(const SqlStatement &statement,
                                 const std::vector<std::shared_ptr<const SheetTable>> &tables)
{
    const std::optional<KeyJoinShape> shape = statement.keyJoin();
    if (!shape)
        return std::nullopt;
    auto columnOf = [&](const KeyJoinShape::Column &c) -> std::optional<KeyJoin::ColumnRef> {
        const auto &fields = tables[c.sheet]->data().fields();
        for (size_t f = 0; f < fields.size(); ++f)
            if (equalsIgnoringAsciiCase(fields[f].name, c.name))
                return KeyJoin::ColumnRef{c.sheet, f};
        return std::nullopt;
    };
    KeyJoin join;
    for (const auto &t : tables)
        join.tables.push_back(t.get());
    for (const KeyJoinShape::Column &c : shape->selected) {
        if (c.all) {
            for (size_t f = 0; f < tables[c.sheet]->columnCount(); ++f)
                join.selected.push_back({c.sheet, f});
        } else if (const auto ref = columnOf(c)) {
            join.selected.push_back(*ref);
        } else {
            return std::nullopt;
        }
    }
    for (const auto &[first, second] : shape->equalities) {
        const auto left = columnOf(first), right = columnOf(second);
        if (!left || !right)
            return std::nullopt;
        join.equalities.emplace_back(*left, *right);
    }
    return join;
}

bool blanksOnly(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}
} // namespace

struct Engine::Impl final : SheetTableSource {
    struct LoadedSheet {
        int64_t id = 0;
        std::shared_ptr<const SheetTable> table;
        int instances = 0; // tables made for it so far
        uint64_t lastUse = 0;
    };
    struct Book {
        std::string path; // as first written
        FileStamp stamp;
        std::unique_ptr<workbook::WorkbookReader> reader; // null once released
        std::vector<workbook::SheetInfo> sheets;
        workbook::DateSystem dateSystem = workbook::DateSystem::Date1900;
        std::map<size_t, LoadedSheet> loaded; // by sheet index
        uint64_t lastUse = 0;
    };

    std::shared_ptr<SheetLoader> loader;
    sqlite3 *db = nullptr;
    bool internal = false; // the engine's own statements pass the authorizer
    std::mutex mutex;
    size_t resultLimit = size_t(2) << 30;
    size_t cacheLimit = size_t(1) << 30;
    size_t reads = 0;
    size_t keyJoinsRun = 0;
    uint64_t clock = 0;
    int64_t nextId = 1;
    std::map<std::string, Book> books; // by normalised path
    std::unordered_map<int64_t, std::shared_ptr<const SheetTable>> tablesById;

    std::shared_ptr<const SheetTable> sheetTableById(int64_t id) const override
    {
        const auto it = tablesById.find(id);
        return it == tablesById.end() ? nullptr : it->second;
    }

    static int authorize(void *data, int action, const char *a, const char *b, const char *database, const char *)
    {
        const auto *impl = static_cast<const Impl *>(data);
        if (impl->internal)
            return SQLITE_OK;
        switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ: // only the worksheet tables
            // A table of which no column is read ("select count(*) from") is
            // announced with an empty column name and no database name.
            return a && std::string_view(a).substr(0, kTablePrefix.size()) == kTablePrefix
                           && (database ? std::strcmp(database, "main") == 0 : b && *b == '\0')
                       ? SQLITE_OK
                       : SQLITE_DENY;
        case SQLITE_FUNCTION:
            return b && !isRefusedFunction(b) ? SQLITE_OK : SQLITE_DENY;
        default:
            return SQLITE_DENY;
        }
    }

    void openDatabase()
    {
        // No count of the library's memory (nothing reads it): counting takes
        // a process-wide lock at every allocation. Only possible before the
        // library starts, so once and first.
        static std::once_flag configured;
        std::call_once(configured, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
        const int rc =
            sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
            throw QueryError("无法建立查询数据库。");
        }
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        // A name in double quotes is always a name: a misspelt field is an
        // error, never quietly a text.
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 64 << 20);
        sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 16 << 20);
        sqlite3_limit(db, SQLITE_LIMIT_COLUMN, int(kMaxTableColumns));
        if (registerSheetModule(db, this) != SQLITE_OK || registerLooseKeyFunctions(db) != SQLITE_OK
            || sqlite3_set_authorizer(db, authorize, this) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
            throw QueryError("无法建立查询数据库。");
        }
    }

    void execInternal(const std::string &sql)
    {
        internal = true;
        char *message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        internal = false;
        if (rc != SQLITE_OK) {
            std::string text = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw QueryError("查询数据库内部错误：" + text);
        }
    }

    // --- Workbooks and worksheets

    void dropTables(LoadedSheet &sheet)
    {
        for (int k = 0; k < sheet.instances; ++k)
            execInternal("DROP TABLE main." + quoteSqlIdentifier(tableName(sheet.id, k)));
        sheet.instances = 0;
        tablesById.erase(sheet.id);
    }

    void discard(std::map<std::string, Book>::iterator it)
    {
        for (auto &[index, sheet] : it->second.loaded)
            dropTables(sheet);
        books.erase(it);
    }

    std::unique_ptr<workbook::WorkbookReader> openReader(const std::string &path)
    {
        try {
            return loader->open(path);
        } catch (const workbook::WorkbookError &e) {
            throw QueryError(e.what());
        } catch (const QueryError &) {
            throw;
        } catch (const std::bad_alloc &) {
            throw QueryError("内存不足，无法打开工作簿“" + path + "”。");
        } catch (const std::exception &) { // its text is the library's, not the user's
            throw QueryError("无法打开工作簿“" + path + "”。");
        }
    }

    // The workbook at `path`, opened again when its file changed since.
    Book &book(const std::string &path)
    {
        const std::string key = normalPath(path);
        const std::optional<FileStamp> stamp = loader->stamp(path);
        auto it = books.find(key);
        if (it != books.end() && (!stamp || !(it->second.stamp == *stamp))) {
            discard(it);
            it = books.end();
        }
        if (!stamp)
            throw QueryError("找不到工作簿“" + path + "”。");
        if (it == books.end()) {
            Book fresh;
            fresh.path = path;
            fresh.stamp = *stamp;
            fresh.reader = openReader(path);
            fresh.sheets = fresh.reader->sheets();
            fresh.dateSystem = fresh.reader->dateSystem();
            it = books.emplace(key, std::move(fresh)).first;
        }
        it->second.lastUse = ++clock;
        return it->second;
    }

    size_t findSheet(const Book &b, const std::string &written, const std::string &path) const
    {
        const std::vector<size_t> found = worksheetsWritten(b.sheets, written);
        if (found.size() == 1)
            return found.front();
        if (found.empty())
            throw QueryError("工作簿“" + path + "”中没有工作表“" + written + "”。");
        std::string listed;
        for (size_t i : found)
            listed += (listed.empty() ? "“" : "、“") + b.sheets[i].name + "”";
        throw QueryError("工作簿“" + path + "”中有多个工作表的名称与“" + written + "”只差大小写（" + listed
                         + "），请按准确的大小写写出工作表名。");
    }

    LoadedSheet &loadSheet(Book &b, size_t index, const std::string &path)
    {
        auto it = b.loaded.find(index);
        if (it == b.loaded.end()) {
            if (!b.reader)
                b.reader = openReader(path);
            std::shared_ptr<const SheetTable> table;
            try {
                // Only the table is kept: the worksheet's cells go as it fills.
                table = buildSheetTable(b.reader->readSheet(index), b.dateSystem);
            } catch (const workbook::WorkbookError &e) {
                // The message names the workbook; it also names the worksheet.
                const std::string sheetName = "工作表“" + b.sheets[index].name + "”";
                std::string text = e.what();
                if (text.find(sheetName) == std::string::npos)
                    text += "（读取" + sheetName + "时）";
                throw QueryError(text);
            } catch (const QueryError &) {
                throw;
            } catch (const std::bad_alloc &) {
                throw QueryError("内存不足，无法读取工作簿“" + path + "”的工作表“" + b.sheets[index].name + "”。");
            } catch (const std::exception &) { // its text is the library's, not the user's
                throw QueryError("无法读取工作簿“" + path + "”的工作表“" + b.sheets[index].name + "”。");
            }
            ++reads;
            LoadedSheet loaded;
            loaded.id = nextId++;
            loaded.table = std::move(table);
            tablesById[loaded.id] = loaded.table;
            it = b.loaded.emplace(index, std::move(loaded)).first;
        }
        it->second.lastUse = ++clock;
        return it->second;
    }

    std::string useTable(LoadedSheet &sheet, int instance)
    {
        while (sheet.instances <= instance) {
            execInternal("CREATE VIRTUAL TABLE main." + quoteSqlIdentifier(tableName(sheet.id, sheet.instances))
                         + " USING " + std::string(kSheetModuleName) + "(" + std::to_string(sheet.id) + ")");
            ++sheet.instances;
        }
        return tableName(sheet.id, instance);
    }

    // Keeps memory for loaded worksheets within the limit (sparing `inUse`)
    // and at most a few workbooks open.
    void trimCaches(const std::set<int64_t> &inUse)
    {
        size_t total = 0;
        std::vector<std::pair<uint64_t, std::pair<Book *, size_t>>> candidates;
        for (auto &[key, b] : books)
            for (auto &[index, sheet] : b.loaded) {
                total += sheet.table->memoryUsage();
                if (!inUse.count(sheet.id))
                    candidates.push_back({sheet.lastUse, {&b, index}});
            }
        std::sort(candidates.begin(), candidates.end());
        for (const auto &[lastUse, where] : candidates) {
            if (total <= cacheLimit)
                break;
            auto &loaded = where.first->loaded;
            auto it = loaded.find(where.second);
            total -= std::min(total, it->second.table->memoryUsage());
            dropTables(it->second);
            loaded.erase(it);
        }
        std::vector<std::pair<uint64_t, Book *>> open;
        for (auto &[key, b] : books)
            if (b.reader)
                open.push_back({b.lastUse, &b});
        std::sort(open.begin(), open.end(), [](const auto &x, const auto &y) { return x.first > y.first; });
        for (size_t i = kOpenReaders; i < open.size(); ++i)
            open[i].second->reader.reset();
    }

    // --- Running a statement

    // `expectedRows`: the rows of the tables the statement reads, a guess at
    // the size of a large result that saves growing it step by step.
    // `keyJoin`: the statement read as a join of worksheets on equal fields
    // (with `tableNames` and `tableAliases` by reference), run without the
    // database when its plan allows (KeyJoin.h); null when it is not one.
    std::shared_ptr<ResultTable> execute(const std::string &sql, const std::vector<std::string> &aliases,
                                         const std::map<std::string, std::string> &qualifiers, size_t expectedRows,
                                         const KeyJoin *keyJoin, const std::vector<std::string> &tableNames,
                                         const std::vector<std::string> &tableAliases)
    {
        sqlite3_stmt *raw = nullptr;
        const char *tail = nullptr;
        int rc = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &raw, &tail);
        StatementPtr stmt(raw);
        if (rc != SQLITE_OK)
            throw QueryError(translateSqliteError(sqlite3_errmsg(db), aliases));
        if (!stmt)
            throw QueryError("语句为空。");
        if (tail && *tail) {
            sqlite3_stmt *second = nullptr;
            sqlite3_prepare_v2(db, tail, -1, &second, nullptr);
            const bool more = second != nullptr;
            sqlite3_finalize(second);
            if (more)
                throw QueryError("只能执行一条语句。");
        }
        if (sqlite3_bind_parameter_count(stmt.get()) > 0)
            throw QueryError("语句中不能含有参数（?、:名称、@名称 或 $名称）。");
        if (!sqlite3_stmt_readonly(stmt.get()))
            throw QueryError("不允许执行此操作。");

        // Fields: names, with a name met twice qualified by its table's alias.
        const int columns = sqlite3_column_count(stmt.get());
        std::vector<Field> fields(size_t(std::max(columns, 0)));
        std::vector<std::optional<FieldType>> declared(fields.size());
        std::unordered_map<std::string, int> nameCount;
        for (int c = 0; c < columns; ++c) {
            const char *name = sqlite3_column_name(stmt.get(), c);
            fields[size_t(c)].name = name ? name : "";
            if (const char *decl = sqlite3_column_decltype(stmt.get(), c))
                declared[size_t(c)] = fieldTypeFromDeclared(decl);
            ++nameCount[lowerAscii(fields[size_t(c)].name)];
        }
        for (int c = 0; c < columns; ++c) {
            Field &f = fields[size_t(c)];
            if (nameCount[lowerAscii(f.name)] < 2)
                continue;
#ifdef TABRIX_SQLITE_COLUMN_METADATA
            const char *table = sqlite3_column_table_name(stmt.get(), c);
#else
            const char *table = nullptr;
#endif
            const auto q = table ? qualifiers.find(table) : qualifiers.end();
            if (q != qualifiers.end())
                f.name = q->second + "." + f.name;
        }

        if (keyJoin && selectsAsReadBy(stmt.get(), *keyJoin, tableNames))
            if (const auto plan = plannedLoops(sql, tableNames, tableAliases))
                if (std::optional<ResultTable> rows = runKeyJoin(*keyJoin, *plan, fields, resultLimit)) {
                    ++keyJoinsRun;
                    return std::make_shared<ResultTable>(std::move(*rows));
                }

        auto result = std::make_shared<ResultTable>(fields);
        std::vector<SeenValues> seen(fields.size());
        std::vector<Value> cells(fields.size());
        std::vector<std::string> blobs(fields.size()); // hex texts of blob values
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto col = size_t(c);
                SeenValues &s = seen[col];
                Value &cell = cells[col];
                sqlite3_value *value = sqlite3_column_value(stmt.get(), c);
                switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_value_int64(value);
                    cell.number = double(v);
                    if (declared[col] == FieldType::ftBoolean && (v == 0 || v == 1)) {
                        cell.kind = ValueKind::Boolean;
                        s.boolean = true;
                    } else if (declared[col] == FieldType::ftDateTime) {
                        cell.kind = ValueKind::DateTime;
                        s.date = true;
                    } else {
                        cell.kind = ValueKind::Number;
                        s.number = true;
                        s.int32Only = s.int32Only && v >= INT32_MIN && v <= INT32_MAX;
                    }
                    break;
                }
                case SQLITE_FLOAT:
                    cell.number = sqlite3_value_double(value);
                    if (declared[col] == FieldType::ftDateTime) {
                        cell.kind = ValueKind::DateTime;
                        s.date = true;
                    } else {
                        cell.kind = ValueKind::Number;
                        s.number = true;
                        s.int32Only = false;
                    }
                    break;
                case SQLITE_TEXT: {
                    // As bytes: asking for text would copy it to add a terminating zero.
                    const auto *text = static_cast<const char *>(sqlite3_value_blob(value));
                    cell.kind = ValueKind::Text;
                    cell.text = std::string_view(text ? text : "", size_t(sqlite3_value_bytes(value)));
                    s.text = true;
                    s.nonBlankText = s.nonBlankText || !blanksOnly(cell.text);
                    break;
                }
                case SQLITE_BLOB:
                    blobs[col] = hexText(sqlite3_value_blob(value), sqlite3_value_bytes(value));
                    cell.kind = ValueKind::Text;
                    cell.text = blobs[col];
                    s.text = true;
                    break;
                default:
                    cell.kind = ValueKind::Null;
                    break;
                }
            }
            const size_t row = result->appendRow(cells);
            if (row == 4095 && expectedRows > 4096)
                result->reserveRows(std::min<size_t>(expectedRows, size_t(1) << 22));
            if ((row & 4095) == 4095 && result->memoryUsage() > resultLimit)
                throw resultTooLargeError(resultLimit);
        }
        if (rc != SQLITE_DONE)
            throw QueryError(translateSqliteError(sqlite3_errmsg(db), aliases));

        for (size_t c = 0; c < fields.size(); ++c)
            result->setFieldType(c, settleType(*result, c, seen[c], declared[c]));
        return result;
    }

    // True when the statement's columns are the join's selected fields, one
    // for one (checked against the columns' origins where the library tells them).
    static bool selectsAsReadBy(sqlite3_stmt *stmt, const KeyJoin &join, const std::vector<std::string> &tableNames)
    {
        if (size_t(sqlite3_column_count(stmt)) != join.selected.size())
            return false;
#ifdef TABRIX_SQLITE_COLUMN_METADATA
        for (size_t c = 0; c < join.selected.size(); ++c) {
            const KeyJoin::ColumnRef &from = join.selected[c];
            const char *table = sqlite3_column_table_name(stmt, int(c));
            const char *origin = sqlite3_column_origin_name(stmt, int(c));
            if (!table || !origin || tableNames.at(from.table) != table
                || join.tables[from.table]->data().field(from.column).name != origin)
                return false;
        }
#else
        (void)tableNames;
#endif
        return true;
    }

    // The database's plan for a join of worksheet tables, outermost loop
    // first: each table scanned or looked up by one column's index. Nothing
    // when the plan holds anything else (a sort, an automatic index, a
    // subquery) or reads in a way the line does not say.
    std::optional<std::vector<JoinLoop>> plannedLoops(const std::string &sql,
                                                      const std::vector<std::string> &tableNames,
                                                      const std::vector<std::string> &tableAliases)
    {
        const std::string explain = "EXPLAIN QUERY PLAN " + sql;
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db, explain.c_str(), int(explain.size()), &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return std::nullopt;
        }
        StatementPtr stmt(raw);
        std::vector<JoinLoop> loops;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt.get(), 3));
            std::string_view detail = text ? text : "";
            // "SCAN <alias or table> VIRTUAL TABLE INDEX <idxNum>:"
            constexpr std::string_view kScan = "SCAN ", kIndex = " VIRTUAL TABLE INDEX ";
            if (detail.substr(0, kScan.size()) != kScan)
                return std::nullopt;
            detail.remove_prefix(kScan.size());
            std::optional<size_t> table;
            for (size_t t = 0; t < tableNames.size() && !table; ++t)
                for (const std::string &name : {tableAliases[t], tableNames[t] + " AS " + tableAliases[t]})
                    if (detail.substr(0, name.size()) == name && detail.substr(name.size(), kIndex.size()) == kIndex) {
                        table = t;
                        detail.remove_prefix(name.size() + kIndex.size());
                        break;
                    }
            const size_t colon = detail.find(':');
            if (!table || colon == std::string_view::npos || colon == 0 || colon > 9 || colon + 1 != detail.size())
                return std::nullopt;
            int idxNum = 0;
            for (char c : detail.substr(0, colon)) {
                if (c < '0' || c > '9')
                    return std::nullopt;
                idxNum = idxNum * 10 + (c - '0');
            }
            // Module's idxNum: 0 scans, c + 1 looks column c up by equality.
            if (idxNum >= int(kMaxTableColumns) + 1)
                return std::nullopt;
            loops.push_back({*table, idxNum == 0 ? std::nullopt : std::optional<size_t>(size_t(idxNum - 1))});
        }
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return loops;
    }

    // The field type of a result column from what it holds; a column holding
    // values of several kinds becomes text, written as a sheet shows them.
    // Texts of blanks only beside values of one other kind (the ' ' with which
    // a merge pads the columns of a table that has no row) are empty cells of
    // that kind, so that such a column still sums and sorts as numbers.
    static FieldType settleType(ResultTable &table, size_t column, SeenValues s, std::optional<FieldType> declared)
    {
        if (s.text && !s.nonBlankText && s.number + s.date + s.boolean == 1) {
            for (size_t r = 0; r < table.rowCount(); ++r)
                if (table.kind(r, column) == ValueKind::Text)
                    table.setNull(r, column);
            s.text = false;
        }
        const int kinds = s.number + s.date + s.boolean + s.text;
        if (kinds == 0)
            return declared.value_or(FieldType::ftWideString);
        if (kinds == 1) {
            if (s.text)
                return FieldType::ftWideString;
            if (s.date)
                return FieldType::ftDateTime;
            if (s.boolean)
                return FieldType::ftBoolean;
            if (declared == FieldType::ftCurrency)
                return FieldType::ftCurrency;
            if (!declared && s.int32Only)
                return FieldType::ftInteger;
            return FieldType::ftFloat;
        }
        for (size_t r = 0; r < table.rowCount(); ++r) {
            switch (table.kind(r, column)) {
            case ValueKind::Number:
                table.setText(r, column, generalNumberText(table.number(r, column)));
                break;
            case ValueKind::DateTime:
                table.setText(r, column, dateTimeDisplayText(table.number(r, column)));
                break;
            case ValueKind::Boolean:
                table.setText(r, column, table.number(r, column) != 0 ? "TRUE" : "FALSE");
                break;
            default:
                break;
            }
        }
        return FieldType::ftWideString;
    }

    std::shared_ptr<ResultTable> run(std::string_view text)
    {
        const SqlStatement statement(text);
        if (statement.empty())
            throw QueryError("语句为空。");

        std::vector<std::string> names;
        std::vector<std::string> aliases;
        std::map<std::string, std::string> qualifiers; // table name -> alias, or the sheet as written
        std::map<int64_t, int> uses;
        std::set<int64_t> inUse;
        size_t expectedRows = 0;
        std::map<std::string, Book *> seenBooks;               // each file examined once per statement
        std::vector<std::shared_ptr<const SheetTable>> tables; // as the references name them
        for (const SheetReference &ref : statement.sheetReferences()) {
            const std::string &path = ref.path;
            Book *&b = seenBooks[normalPath(path)];
            if (!b)
                b = &book(path);
            LoadedSheet &sheet = loadSheet(*b, findSheet(*b, ref.sheet, ref.path), ref.path);
            tables.push_back(sheet.table);
            names.push_back(useTable(sheet, uses[sheet.id]++));
            qualifiers[names.back()] = ref.alias.empty() ? ref.sheet : ref.alias;
            if (!ref.alias.empty())
                aliases.push_back(ref.alias);
            inUse.insert(sheet.id);
            expectedRows += sheet.table->rowCount();
        }
        const std::optional<KeyJoin> keyJoin = keyJoinOf(statement, tables);
        std::vector<std::string> tableAliases;
        for (const SheetReference &ref : statement.sheetReferences())
            tableAliases.push_back(ref.alias);
        std::shared_ptr<ResultTable> result;
        try {
            // The whole of one worksheet is its table as it is: the result
            // shares the table's columns (a column is copied only when the
            // result is edited), so it takes no memory of its own.
            if (statement.selectsWholeSheet() && tables.size() == 1)
                result = std::make_shared<ResultTable>(tables.front()->data());
            else
                result = execute(statement.toSqlite(names), aliases, qualifiers, expectedRows,
                                 keyJoin ? &*keyJoin : nullptr, names, tableAliases);
        } catch (const std::bad_alloc &) {
            trimCaches(inUse);
            throw QueryError("内存不足，无法完成查询。");
        }
        trimCaches(inUse);
        return result;
    }
};

Engine::Engine(std::shared_ptr<SheetLoader> loader) : impl_(std::make_unique<Impl>())
{
    impl_->loader = loader ? std::move(loader) : fileSheetLoader();
    impl_->openDatabase();
}

Engine::~Engine()
{
    if (impl_ && impl_->db)
        sqlite3_close_v2(impl_->db);
}

std::shared_ptr<Engine> Engine::shared()
{
    static const std::shared_ptr<Engine> engine = std::make_shared<Engine>();
    return engine;
}

std::vector<std::string> Engine::tableNames(const std::string &workbookPath)
{
    std::lock_guard lock(impl_->mutex);
    const Impl::Book &b = impl_->book(workbookPath);
    std::vector<std::string> names;
    for (const workbook::SheetInfo &info : b.sheets)
        if (info.kind == workbook::SheetKind::Worksheet)
            names.push_back(info.name + "$");
    impl_->trimCaches({});
    return names;
}

std::shared_ptr<ResultTable> Engine::run(std::string_view statement)
{
    std::lock_guard lock(impl_->mutex);
    return impl_->run(statement);
}

size_t Engine::sheetReads() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->reads;
}

size_t Engine::keyJoinsRun() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->keyJoinsRun;
}

void Engine::setResultLimit(size_t bytes)
{
    std::lock_guard lock(impl_->mutex);
    impl_->resultLimit = bytes;
}

void Engine::setCacheLimit(size_t bytes)
{
    std::lock_guard lock(impl_->mutex);
    impl_->cacheLimit = bytes;
}

} // namespace tabrix::sheets
