#include "Merge.h"

#include "Output.h"
#include "PrefetchLoader.h"

#include "hmerge/JoinStatement.h"
#include "hmerge/KeyCheck.h"
#include "sheets/Engine.h"
#include "vmerge/UnionStatement.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace tabrix::query {

namespace {
std::string quoted(const std::string &text)
{
    return "“" + text + "”";
}

std::string joined(const std::vector<std::string> &names)
{
    std::string text;
    for (const std::string &n : names)
        text += (text.empty() ? "" : ",") + n;
    return text;
}

// The header fields of one worksheet, read with the header statement of the
// merge pages. A table name the workbook does not have is reported with the
// names it has.
std::vector<std::string> headerFields(const Options &options, size_t index, sheets::Engine &engine, Progress &progress)
{
    const SheetOption &sheet = options.sheets[index];
    progress.step("正在读取 " + std::filesystem::path(sheet.workbookPath).filename().string() + " 的 " + sheet.tableName
                  + "（" + std::to_string(index + 1) + "/" + std::to_string(options.sheets.size()) + "）");
    const std::vector<std::string> tables = engine.tableNames(sheet.workbookPath);
    if (std::find(tables.begin(), tables.end(), sheet.tableName) == tables.end())
        throw std::runtime_error("工作簿" + quoted(sheet.workbookPath) + "中没有表" + quoted(sheet.tableName)
                                 + "。它的表有：" + joined(tables) + "（表名带 $，可用 --tables 列出）。");
    const auto header =
        engine.run(vmerge::headerStatement(options.format, vmerge::WorksheetRef{sheet.workbookPath, sheet.tableName}));
    std::vector<std::string> names;
    for (const sheets::Field &f : header->fields())
        names.push_back(f.name);
    return names;
}

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

void requireFields(const SheetOption &sheet, const std::vector<std::string> &header,
                   const std::vector<std::string> &fields)
{
    for (const std::string &name : fields)
        if (std::find(header.begin(), header.end(), name) == header.end())
            throw std::runtime_error("工作表" + quoted(sheet.tableName) + "（" + sheet.workbookPath + "）中没有字段"
                                     + quoted(name) + "。它的字段有：" + joined(header) + "。");
}

bool sameFieldName(const std::string &a, const std::string &b)
{
    return QString::compare(qt(a), qt(b), Qt::CaseInsensitive) == 0;
}

// The common field must be a field of every worksheet: the message names the
// worksheet and lists its fields.
void requireKeyField(const SheetOption &sheet, const std::vector<std::string> &header, const std::string &key)
{
    if (std::none_of(header.begin(), header.end(), [&](const std::string &name) { return sameFieldName(name, key); }))
        throw std::runtime_error("工作表" + quoted(sheet.tableName) + "（" + sheet.workbookPath + "）中没有共有字段"
                                 + quoted(key) + "。它的字段有：" + joined(header) + "。");
}

hmerge::KeyMatch keyMatchOf(const Options &options)
{
    return options.looseKeys ? hmerge::KeyMatch::Loose : hmerge::KeyMatch::Exact;
}

// The common field as the variant uses it: cut at "#", or whole for --outer.
QString keyFieldOf(const Options &options)
{
    return options.variant == JoinVariant::Outer ? qt(options.key) : hmerge::commonFieldName(qt(options.key));
}

QList<hmerge::KeySheet> keySheetsOf(const Options &options)
{
    QList<hmerge::KeySheet> sheets;
    for (size_t i = 0; i < options.sheets.size(); ++i)
        sheets.append(hmerge::KeySheet{int(i), qt(options.sheets[i].tableName), qt(options.sheets[i].workbookPath)});
    return sheets;
}

// One worksheet as the horizontal-merge page holds it: its header fields,
// those named by --fields ticked (all without --fields).
hmerge::SheetChoice sheetChoice(const Options &options, size_t index, sheets::Engine &engine, Progress &progress)
{
    const SheetOption &sheet = options.sheets[index];
    const std::vector<std::string> header = headerFields(options, index, engine, progress);
    if (sheet.fields)
        requireFields(sheet, header, *sheet.fields);
    // The name the join is built on (the outer variant's whole text, "K#x",
    // is left to the engine, as on the page).
    requireKeyField(sheet, header, hmerge::commonFieldName(qt(options.key)).toStdString());
    hmerge::SheetChoice choice;
    choice.tab = int(index);
    choice.sheetName = qt(sheet.tableName);
    choice.workbookPath = qt(sheet.workbookPath);
    for (const std::string &name : header) {
        const bool ticked =
            !sheet.fields || std::find(sheet.fields->begin(), sheet.fields->end(), name) != sheet.fields->end();
        choice.fields.append(hmerge::FieldChoice{qt(name), ticked});
    }
    return choice;
}
} // namespace

std::string joinStatement(const Options &options, sheets::Engine &engine, Progress &progress)
{
    QList<hmerge::SheetChoice> sheets;
    for (size_t i = 0; i < options.sheets.size(); ++i)
        sheets.append(sheetChoice(options, i, engine, progress));
    const QString format = qt(options.format);
    const hmerge::JoinBuild build = hmerge::buildJoin(sheets, qt(options.key), format, keyMatchOf(options));
    switch (options.variant) {
    case JoinVariant::Matched:
        return build.texts.sql.toStdString();
    case JoinVariant::AllFields:
        return hmerge::allFieldsSql(build.texts).toStdString();
    case JoinVariant::Outer:
        break;
    }
    // The two tables as the page finds them: by the aliases of step ③.
    const auto tabs = hmerge::outerTableTabs(build.texts.aliases);
    if (!tabs)
        throw std::runtime_error("--outer 只用于恰好两个工作表。");
    return hmerge::outerJoinSql(build.texts, hmerge::outerTableOf(sheets[tabs->first]),
                                hmerge::outerTableOf(sheets[tabs->second]), qt(options.key), format,
                                keyMatchOf(options))
        .toStdString();
}

std::string stackStatement(const Options &options, sheets::Engine &engine, Progress &progress)
{
    std::vector<vmerge::WorksheetRef> refs;
    for (const SheetOption &sheet : options.sheets)
        refs.push_back(vmerge::WorksheetRef{sheet.workbookPath, sheet.tableName});
    if (options.stackFields) {
        // Before running, every worksheet must have the fields: the message then
        // names the worksheet that lacks one.
        for (size_t i = 0; i < options.sheets.size() && !options.printSql; ++i)
            requireFields(options.sheets[i], headerFields(options, i, engine, progress), *options.stackFields);
        return vmerge::buildUnionStatement(refs, *options.stackFields, options.format, options.stackSource);
    }

    // The first worksheet's header, after the page's check of the field counts.
    std::vector<std::vector<std::string>> headers;
    std::vector<size_t> counts;
    for (size_t i = 0; i < options.sheets.size(); ++i) {
        headers.push_back(headerFields(options, i, engine, progress));
        counts.push_back(headers.back().size());
    }
    const vmerge::FieldCountCheck check = vmerge::compareFieldCounts(counts);
    if (!check.passed()) {
        std::string message = vmerge::kCountsDiffer;
        for (size_t i = 0; i < options.sheets.size(); ++i)
            message += "\n  " + options.sheets[i].workbookPath + " " + options.sheets[i].tableName + "："
                       + std::to_string(counts[i]) + " 个字段（" + joined(headers[i]) + "）";
        message += "\n可用 --fields 指定各表都有的字段。";
        throw std::runtime_error(message);
    }
    return vmerge::buildUnionStatement(refs, headers.front(), options.format, options.stackSource);
}

namespace {
// The key counts of every worksheet of a join (read after its statement ran,
// or for --report alone).
QList<hmerge::SheetKeys> joinKeyCounts(const Options &options, sheets::Engine &engine)
{
    return hmerge::countKeys(keySheetsOf(options), keyFieldOf(options), qt(options.format), keyMatchOf(options),
                             [&](const std::string &sql) { return engine.run(sql); });
}

void printWarning(const QString &text)
{
    const std::string line = text.toStdString() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// join --report: the match report of the worksheets, or its statements with --sql.
int runMatchReport(const Options &options, sheets::Engine &engine, Progress &progress)
{
    for (size_t i = 0; i < options.sheets.size(); ++i)
        requireKeyField(options.sheets[i], headerFields(options, i, engine, progress),
                        keyFieldOf(options).toStdString());
    if (options.printSql) {
        progress.finish();
        std::string lines;
        for (const hmerge::KeySheet &sheet : keySheetsOf(options))
            lines +=
                hmerge::keyCountSql(sheet, keyFieldOf(options), qt(options.format), keyMatchOf(options)).toStdString()
                + "\n";
        std::fwrite(lines.data(), 1, lines.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    progress.step("正在统计共有字段值");
    const auto report = hmerge::matchReport(joinKeyCounts(options, engine), keyFieldOf(options));
    const int status = emitResult(*report, options, progress);
    if (status == 0 && report->rowCount() == 0)
        printWarning(hmerge::kEveryKeyMatches);
    return status;
}
} // namespace

int runMerge(const Options &options, Progress &progress)
{
    // Only --sql of a stack with its fields given reads no worksheet.
    std::vector<WantedSheet> wanted;
    if (!(options.printSql && options.command == Command::Stack && options.stackFields))
        for (const SheetOption &sheet : options.sheets)
            wanted.push_back(WantedSheet{sheet.workbookPath, sheet.tableName});
    sheets::Engine engine(PrefetchLoader::start(std::move(wanted), prefetchThreads()));
    if (options.command == Command::Join && options.matchReport)
        return runMatchReport(options, engine, progress);

    const std::string statement = options.command == Command::Join ? joinStatement(options, engine, progress)
                                                                   : stackStatement(options, engine, progress);
    if (options.printSql) {
        progress.finish();
        const std::string line = statement + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    progress.step(options.command == Command::Join ? "正在横向合并" : "正在纵向合并");
    const auto result = engine.run(statement);
    if (options.command == Command::Join) {
        // Repeated keys pair every copy with every copy: say so, after the result.
        const QString warning = hmerge::duplicateKeyWarning(joinKeyCounts(options, engine), keyFieldOf(options));
        const int status = emitResult(*result, options, progress);
        if (!warning.isEmpty())
            printWarning(warning);
        return status;
    }
    return emitResult(*result, options, progress);
}

} // namespace tabrix::query
