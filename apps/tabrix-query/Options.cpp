/*
 * Turns the command-line arguments into one Options value, or throws UsageError with the text for
 * the user. parseOptions picks the way by the first argument: --tables and a lone --help are
 * settled at once, join and stack go to parseMerge, the rest to parseStatement. Both parsers pull
 * arguments through an Arguments cursor and leave the rules between options to the end, because
 * options may come in different orders. Table and field names are not compared with the workbooks
 * here; the merge code does that when it reads the headers.
 */
#include "Options.h"

#include "hmerge/HMergeTexts.h"
#include "sheets/ResultWorkbook.h"
#include "sheets/SheetSource.h"

#include <algorithm>
#include <initializer_list>

namespace tabrix::query {

namespace {
// Arguments::value refuses these words as values, so an option added to parseMerge belongs here
// too; otherwise a forgotten value would swallow it, as --key would in "--key --new".
const std::initializer_list<const char *> kMergeOptions = {"--key",    "--all",    "--outer",     "--sheet", "--fields",
                                                           "--format", "--sql",    "--types",     "--out",   "--help",
                                                           "--source", "--report", "--loose-keys"};

bool isMergeOption(const std::string &arg)
{
    return std::find(kMergeOptions.begin(), kMergeOptions.end(), arg) != kMergeOptions.end();
}

bool isHelp(const std::string &arg)
{
    return arg == "--help" || arg == "-h";
}

// Reads the arguments of one option, one after another.
class Arguments {
public:
    // Keeps a reference to args, which must outlive this object and the references that take
    // returns.
    Arguments(const std::vector<std::string> &args, size_t start) : args_(args), next_(start) {}

    bool atEnd() const { return next_ >= args_.size(); }
    // Call only while atEnd is false: the index is not checked.
    const std::string &take() { return args_[next_++]; }

    // The value of `option`; one of the options themselves is no value (the
    // value was left out).
    std::string value(const std::string &option, const std::string &what)
    {
        // "join --key --all" is reported as a missing key instead of joining on a field called
        // --all. parseStatement relies on this as well: "--out --types" is refused in the same
        // way.
        if (atEnd() || isMergeOption(args_[next_]))
            throw UsageError(option + " 后面须给出" + what + "。");
        return take();
    }

private:
    const std::vector<std::string> &args_;
    size_t next_;
};

// Run while parsing, so a wrong extension is reported before any worksheet is read or merged.
void checkOutPath(const std::string &path)
{
    if (!sheets::resultFileFormat(path))
        throw UsageError("--out 的文件名须以 .xls 或 .xlsx 结尾：“" + path + "”。");
}

// Called once parsing has ended, since either option of a pair may come first. --sql produces no
// result to write, and the line of type names exists only in CSV.
void checkOutputChoices(const Options &o)
{
    if (o.printSql && !o.outPath.empty())
        throw UsageError("--sql 只打印语句，不能与 --out 同用。");
    if (o.printSql && o.withTypes)
        throw UsageError("--sql 只打印语句，不能与 --types 同用。");
    if (o.withTypes && !o.outPath.empty())
        throw UsageError("--types 只用于 CSV 输出，不能与 --out 同用。");
}

Options parseMerge(const std::vector<std::string> &args)
{
    Options o;
    o.command = args[0] == "join" ? Command::Join : Command::Stack;
    const bool join = o.command == Command::Join;
    const std::string name = args[0];
    bool keyGiven = false, variantGiven = false, formatGiven = false;
    Arguments in(args, 1);
    while (!in.atEnd()) {
        const std::string option = in.take();
        const auto joinOnly = [&] {
            if (!join)
                throw UsageError(option + " 只用于 join。");
        };
        const auto once = [&](bool &given) {
            if (given)
                throw UsageError(option + " 只能给出一次。");
            given = true;
        };
        // Returns before the closing checks, so "join --help" works without --key or --sheet. A
        // mistake in an earlier argument is still thrown first.
        if (isHelp(option)) {
            o.command = Command::Help;
            return o;
        } else if (option == "--key") {
            joinOnly();
            once(keyGiven);
            o.key = in.value(option, "共有字段");
        } else if (option == "--all" || option == "--outer") {
            joinOnly();
            // One flag covers both options, so a repeated --all is refused here too.
            if (variantGiven)
                throw UsageError("--all 与 --outer 只能选一个。");
            variantGiven = true;
            o.variant = option == "--all" ? JoinVariant::AllFields : JoinVariant::Outer;
        } else if (option == "--report") {
            joinOnly();
            o.matchReport = true;
        } else if (option == "--loose-keys") {
            joinOnly();
            o.looseKeys = true;
        } else if (option == "--sheet") {
            // Takes two arguments in a fixed order, each through value: "--sheet a.xls --key"
            // fails for want of a table name instead of taking --key as the table.
            SheetOption sheet;
            sheet.workbookPath = in.value(option, "工作簿文件和表名两项");
            sheet.tableName = in.value(option, "工作簿文件和表名两项");
            o.sheets.push_back(std::move(sheet));
        } else if (option == "--fields") {
            // For stack one list serves all the sheets and may stand before them. For join the
            // list belongs to the --sheet last read, so its position matters, and each sheet can
            // have its own.
            const std::vector<std::string> fields = splitFieldList(in.value(option, "字段列表"), option);
            if (!join) {
                if (o.stackFields)
                    throw UsageError("--fields 只能给出一次。");
                o.stackFields = fields;
            } else if (o.sheets.empty()) {
                throw UsageError("join 的 --fields 须跟在它所属的 --sheet 之后。");
            } else if (o.sheets.back().fields) {
                throw UsageError("同一个 --sheet 只能有一个 --fields。");
            } else {
                o.sheets.back().fields = fields;
            }
        } else if (option == "--format") {
            once(formatGiven);
            const std::string format = in.value(option, "2003 或 2007");
            if (format == "2003")
                o.format = sheets::kFormatExcel2003;
            else if (format == "2007")
                o.format = sheets::kFormatExcel2007;
            else
                throw UsageError("--format 只能是 2003 或 2007，而不是“" + format + "”。");
        } else if (option == "--source") {
            if (join)
                throw UsageError("--source 只用于 stack。");
            o.stackSource = true;
        } else if (option == "--sql") {
            o.printSql = true;
        } else if (option == "--types") {
            o.withTypes = true;
        } else if (option == "--out") {
            if (!o.outPath.empty())
                throw UsageError("--out 只能给出一次。");
            o.outPath = in.value(option, "输出文件");
            checkOutPath(o.outPath);
        } else {
            throw UsageError(name + " 不认识“" + option + "”。");
        }
    }
    if (join) {
        if (!keyGiven)
            throw UsageError("join 需要 --key 共有字段。");
        // An empty --key passes the test above, because keyGiven is set, and gets a message of its
        // own.
        if (o.key.empty())
            throw UsageError(hmerge::texts::kCommonFieldMissing.toStdString());
        if (o.sheets.size() < 2)
            throw UsageError("join 至少需要两个 --sheet。");
        // joinStatement tests for two tables again, but only after reading the headers; this
        // refusal comes before that work.
        if (o.variant == JoinVariant::Outer && o.sheets.size() != 2)
            throw UsageError("--outer 只用于恰好两个 --sheet。");
        // Tested after the loop so that the order of --report and --all or --outer makes no
        // difference.
        if (o.matchReport && variantGiven)
            throw UsageError("--report 不能与 --all 或 --outer 同用。");
    } else if (o.sheets.empty()) {
        throw UsageError("stack 至少需要一个 --sheet。");
    }
    checkOutputChoices(o);
    return o;
}

// True for an argument that is an option rather than the statement: "--"
// followed by a name. A statement may start with "--" (a comment), but then
// holds a blank; "--" alone ends the options.
bool looksLikeOption(const std::string &arg)
{
    // The size test leaves out "--" itself. "--types" is an option, "-" is not, and "-- note"
    // followed by a query holds a blank and so counts as the statement.
    return arg.size() > 2 && arg.rfind("--", 0) == 0 && arg.find_first_of(" \t\r\n") == std::string::npos;
}

// The options may come before or after the statement; after "--" every
// argument is taken as it stands.
Options parseStatement(const std::vector<std::string> &args)
{
    Options o;
    o.command = Command::Statement;
    std::vector<std::string> statements;
    bool optionsEnded = false;
    Arguments in(args, 0);
    while (!in.atEnd()) {
        const std::string &arg = in.take();
        // Once the options have ended, even a second "--" or a "--types" is stored as a statement.
        if (optionsEnded || (!looksLikeOption(arg) && arg != "--")) {
            statements.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--types") {
            o.withTypes = true;
        } else if (arg == "--out") {
            if (!o.outPath.empty())
                throw UsageError("--out 只能给出一次。");
            o.outPath = in.value(arg, "输出文件");
            checkOutPath(o.outPath);
        } else {
            throw UsageError("不认识的选项“" + arg + "”。");
        }
    }
    // The statement must arrive as one argument: an unquoted select 1 comes as two and is refused.
    if (statements.size() != 1)
        throw UsageError(statements.empty() ? "缺少语句。" : "只能给出一条语句。");
    o.statement = statements.front();
    checkOutputChoices(o);
    return o;
}
} // namespace

std::vector<std::string> splitFieldList(const std::string &text, const std::string &option)
{
    // Starts with one empty name, so an empty text fails the last test instead of giving an empty
    // list. Commas pair up from the left: a,,,b gives "a," and "b". Going byte by byte is sound in
    // UTF-8, where no byte of a longer character equals a comma.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') {
            fields.back() += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == ',') {
            fields.back() += ','; // ",," is a comma inside a name
            ++i;
        } else {
            if (fields.back().empty())
                throw UsageError(option + " 中有空的字段名：“" + text + "”。");
            fields.emplace_back();
        }
    }
    // The loop tests a name only when a comma ends it, so the last one is tested here; "a," fails
    // because of the empty name after the comma.
    if (fields.back().empty())
        throw UsageError(option + " 中有空的字段名：“" + text + "”。");
    return fields;
}

Options parseOptions(const std::vector<std::string> &args)
{
    // A default-built Options stands for the help request. parseMerge has already changed the
    // command by the time it meets --help, so it sets Command::Help itself.
    if (args.size() == 1 && isHelp(args[0]))
        return Options{};
    if (!args.empty() && args[0] == "--tables") {
        if (args.size() != 2)
            throw UsageError("--tables 需要一个工作簿文件。");
        Options o;
        o.command = Command::Tables;
        o.tablesPath = args[1];
        return o;
    }
    if (!args.empty() && (args[0] == "join" || args[0] == "stack"))
        return parseMerge(args);
    // An empty argument list also ends here and is reported as a missing statement.
    return parseStatement(args);
}

} // namespace tabrix::query
