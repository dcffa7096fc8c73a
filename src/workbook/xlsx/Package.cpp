/*
 * Turns an opened ZIP archive into a WorkbookPart: which part is the workbook, its sheets in
 * document order, its date system, and the styles, shared strings and theme parts.
 * readWorkbookPart drives it all: it follows the package relationships to the workbook, falls back
 * on the content types, streams the workbook XML through a handler, then joins each sheet to its
 * part through the relationship id. The handlers only collect entries; the joining happens after
 * parsing, since sheets and relationships come from different parts. Relationship targets inside
 * the package go through resolveTarget, so the names compared and stored here are relative to the
 * package root.
 */
#include "workbook/xlsx/Package.h"

#include "workbook/xlsx/XmlStream.h"

#include <cstring>
#include <map>

namespace tabrix::workbook::xlsx {

namespace {

// More than any workbook has; a forged part could list millions.
constexpr size_t kMaxRelationships = 200'000;
// Checked before an entry is added, so the list holds at most 65,536 sheets and the next sheet
// element throws.
constexpr size_t kMaxSheets = 65'536;

// Keeps the trailing slash so that a relative name can be appended directly: "xl/workbook.xml"
// gives "xl/", and a part at the root gives "".
std::string folderOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// Accepts both spellings of an XML boolean; an absent attribute (null) counts as false.
bool isTrue(const char *value)
{
    return value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
}

// Collects the usable Relationship elements of one _rels part. It keeps a reference to the source
// part name, so that string must outlive the handler.
class RelationshipsHandler : public XmlHandler {
public:
    explicit RelationshipsHandler(const std::string &source) : source_(source) {}
    std::vector<Relationship> result;

    void start(std::string_view name, const char **attrs) override
    {
        if (name != "Relationship")
            return;
        const char *id = attribute(attrs, "Id");
        const char *type = attribute(attrs, "Type");
        const char *target = attribute(attrs, "Target");
        // An entry lacking any of the three attributes is skipped rather than failing the whole
        // part.
        if (!id || !type || !target)
            return;
        if (result.size() >= kMaxRelationships)
            throw XmlValueError("关系条目过多");
        Relationship rel;
        rel.id = id;
        rel.type = type;
        const char *mode = attribute(attrs, "TargetMode");
        // Anything but the exact word "External", including no TargetMode at all, means a target
        // inside the package.
        rel.external = mode && std::strcmp(mode, "External") == 0;
        if (rel.external) {
            // An external target is a URI, not a part name, so it is kept as written; resolving it
            // would mangle it.
            rel.target = target;
        } else {
            auto resolved = resolveTarget(source_, target);
            // A target that names no part drops only this relationship. A sheet that refers to its
            // id later ends up with an empty part name.
            if (!resolved)
                return;
            rel.target = std::move(*resolved);
        }
        result.push_back(std::move(rel));
    }
    void end(std::string_view) override {}

private:
    const std::string &source_;
};

// The Override entries of [Content_Types].xml: part name -> content type.
class ContentTypesHandler : public XmlHandler {
public:
    std::vector<std::pair<std::string, std::string>> overrides;

    void start(std::string_view name, const char **attrs) override
    {
        if (name != "Override")
            return;
        const char *part = attribute(attrs, "PartName");
        const char *type = attribute(attrs, "ContentType");
        if (!part || !type)
            return;
        if (overrides.size() >= kMaxRelationships)
            throw XmlValueError("内容类型条目过多");
        overrides.emplace_back(ZipArchive::normalize(part), type);
    }
    void end(std::string_view) override {}
};

std::vector<std::pair<std::string, std::string>> readContentTypes(const ZipArchive &archive)
{
    ContentTypesHandler handler;
    if (archive.contains("[Content_Types].xml"))
        parseXmlPart(archive, "[Content_Types].xml", kSmallPartLimit, handler);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return; without it the whole list would be copied.
    return std::move(handler.overrides);
}

// The part whose content type ends with one of `suffixes`, if the archive holds it.
std::string partOfType(const ZipArchive &archive, const std::vector<std::pair<std::string, std::string>> &types,
                       std::initializer_list<std::string_view> suffixes)
{
    // The order of the content types decides, not the order of the suffixes: the first listed part
    // that matches any suffix and exists is returned, or "" if there is none.
    for (const auto &[part, type] : types) {
        for (std::string_view suffix : suffixes) {
            if (std::string_view(type).ends_with(suffix) && archive.contains(part))
                return part;
        }
    }
    return {};
}

class WorkbookHandler : public XmlHandler {
public:
    WorkbookPart &out;
    // Runs parallel to out.sheets: entry i is the relationship id of sheet i. Both must grow
    // together, because readWorkbookPart pairs them by index.
    std::vector<std::string> relationshipIds;
    bool sawRoot = false;
    bool isWorkbook = false;

    explicit WorkbookHandler(WorkbookPart &o) : out(o) {}

    void start(std::string_view name, const char **attrs) override
    {
        // The first element decides whether this is a workbook at all. Any other root sets done,
        // so nothing is collected from a foreign document.
        if (!sawRoot) {
            sawRoot = true;
            isWorkbook = name == "workbook";
            done = !isWorkbook;
            return;
        }
        if (name == "workbookPr") {
            if (isTrue(attribute(attrs, "date1904")))
                out.dateSystem = DateSystem::Date1904;
        } else if (name == "sheet") {
            if (out.sheets.size() >= kMaxSheets)
                throw XmlValueError("工作表过多");
            SheetEntry entry;
            if (const char *sheetName = attribute(attrs, "name"))
                entry.info.name = sheetName;
            if (const char *state = attribute(attrs, "state")) {
                if (std::strcmp(state, "hidden") == 0)
                    entry.info.visibility = SheetVisibility::Hidden;
                else if (std::strcmp(state, "veryHidden") == 0)
                    entry.info.visibility = SheetVisibility::VeryHidden;
            }
            const char *id = attribute(attrs, "id");
            // A sheet without an id still adds an empty string, which keeps the two lists the same
            // length.
            relationshipIds.emplace_back(id ? id : "");
            out.sheets.push_back(std::move(entry));
        }
    }
    void end(std::string_view name) override
    {
        if (name == "sheets")
            done = true; // nothing further is needed for listing
    }
};

SheetKind sheetKind(std::string_view kind)
{
    if (kind == "chartsheet")
        return SheetKind::Chartsheet;
    if (kind == "dialogsheet")
        return SheetKind::Dialogsheet;
    if (kind == "xlMacrosheet" || kind == "xlIntlMacrosheet")
        return SheetKind::Macrosheet;
    // An unknown kind is treated as an ordinary worksheet.
    return SheetKind::Worksheet;
}

} // namespace

// The result is a view into `type` and lives only as long as that text. A type without a slash is
// returned whole.
std::string_view relationshipKind(std::string_view type)
{
    const size_t slash = type.rfind('/');
    return slash == std::string_view::npos ? type : type.substr(slash + 1);
}

std::optional<std::string> resolveTarget(const std::string &sourcePart, std::string_view target)
{
    // Escapes are decoded before the path is split, so "%2E%2E" counts as ".." and cannot slip
    // past the check for climbing out of the package. A literal '#' starts a fragment and ends the
    // name, while "%23" becomes part of it.
    std::string decoded;
    decoded.reserve(target.size());
    for (size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        if (c == '#')
            break;
        if (c == '%' && i + 2 < target.size() && hexDigitValue(target[i + 1]) >= 0
            && hexDigitValue(target[i + 2]) >= 0) {
            // For example, "%41" gives 4 * 16 + 1 = 65, the letter 'A'. A '%' without two hex
            // digits after it is kept as it stands.
            decoded.push_back(char(hexDigitValue(target[i + 1]) * 16 + hexDigitValue(target[i + 2])));
            i += 2;
        } else {
            decoded.push_back(c == '\\' ? '/' : c);
        }
    }
    const std::string path = !decoded.empty() && decoded[0] == '/' ? decoded : folderOf(sourcePart) + decoded;
    // The segments are views into `path`, which must stay unchanged until they are joined below.
    // From "xl/workbook.xml", "../docProps/app.xml" becomes xl, .., docProps, app.xml and ends as
    // "docProps/app.xml"; one more ".." would find the list empty and yield nothing.
    std::vector<std::string_view> segments;
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    if (segments.empty())
        return std::nullopt;
    std::string out;
    for (std::string_view segment : segments) {
        if (!out.empty())
            out.push_back('/');
        out.append(segment);
    }
    return out;
}

std::vector<Relationship> readRelationships(const ZipArchive &archive, const std::string &sourcePart)
{
    const std::string folder = folderOf(sourcePart);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name of the package
    // itself gives "_rels/.rels".
    const std::string relsPart = folder + "_rels/" + sourcePart.substr(folder.size()) + ".rels";
    RelationshipsHandler handler(sourcePart);
    if (archive.contains(relsPart))
        parseXmlPart(archive, relsPart, kSmallPartLimit, handler);
    return std::move(handler.result);
}

WorkbookPart readWorkbookPart(const ZipArchive &archive)
{
    WorkbookPart book;
    for (const Relationship &rel : readRelationships(archive, "")) {
        // A relationship to a part the archive does not hold is passed over, so a later one or the
        // content types can still supply the workbook.
        if (!rel.external && relationshipKind(rel.type) == "officeDocument" && archive.contains(rel.target)) {
            book.part = rel.target;
            break;
        }
    }
    // Filled on first need and reused for the styles and strings below, so the content types are
    // parsed at most once, and not at all when the relationships suffice.
    std::optional<std::vector<std::pair<std::string, std::string>>> types;
    if (book.part.empty()) {
        types = readContentTypes(archive);
        book.part = partOfType(archive, *types,
                               {"spreadsheetml.sheet.main+xml", "spreadsheetml.template.main+xml",
                                "ms-excel.sheet.macroEnabled.main+xml", "ms-excel.template.macroEnabled.main+xml"});
    }
    if (book.part.empty()) {
        // Tested only once no workbook was found, to give OpenDocument files a more helpful
        // message than the general one.
        if (archive.contains("content.xml") && archive.contains("META-INF/manifest.xml"))
            archive.fail(WorkbookErrorKind::Unsupported, "这是 OpenDocument 格式的文件，请先另存为 .xlsx 或 .xls");
        archive.fail(WorkbookErrorKind::NotAWorkbook, "ZIP 压缩包中没有工作簿部件");
    }

    // Must come before parsing: a binary workbook is not XML and would otherwise be reported as a
    // broken part.
    if (ZipArchive::normalize(book.part).ends_with(".bin"))
        archive.fail(WorkbookErrorKind::Unsupported, "这是 Excel 二进制工作簿（.xlsb），请先另存为 .xlsx 或 .xls");

    WorkbookHandler handler(book);
    parseXmlPart(archive, book.part, kSmallPartLimit, handler);
    if (!handler.isWorkbook)
        archive.fail(WorkbookErrorKind::NotAWorkbook, "压缩包的主文档 " + book.part + " 不是工作簿");

    // The pointers refer to elements of `rels`, which is const and so cannot reallocate under
    // them. If an id occurs twice, emplace keeps the first.
    std::map<std::string, const Relationship *, std::less<>> byId;
    const std::vector<Relationship> rels = readRelationships(archive, book.part);
    for (const Relationship &rel : rels) {
        if (rel.external)
            continue;
        byId.emplace(rel.id, &rel);
        const std::string_view kind = relationshipKind(rel.type);
        // The first relationship of each kind wins; later ones are ignored.
        if (kind == "styles" && book.stylesPart.empty())
            book.stylesPart = rel.target;
        else if (kind == "sharedStrings" && book.sharedStringsPart.empty())
            book.sharedStringsPart = rel.target;
        else if (kind == "theme" && book.themePart.empty())
            book.themePart = rel.target;
    }
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        auto it = byId.find(handler.relationshipIds[i]);
        // The sheet stays in the list with an empty part name and its default kind, so the
        // positions of the other sheets do not shift.
        if (it == byId.end())
            continue;
        book.sheets[i].part = it->second->target;
        book.sheets[i].info.kind = sheetKind(relationshipKind(it->second->type));
    }
    // Some writers leave the styles or the shared strings out of the workbook's
    // relationships but declare them in the content types.
    if (book.stylesPart.empty() || book.sharedStringsPart.empty()) {
        if (!types)
            types = readContentTypes(archive);
        if (book.stylesPart.empty())
            book.stylesPart = partOfType(archive, *types, {"spreadsheetml.styles+xml"});
        if (book.sharedStringsPart.empty())
            book.sharedStringsPart = partOfType(archive, *types, {"spreadsheetml.sharedStrings+xml"});
    }
    return book;
}

} // namespace tabrix::workbook::xlsx
