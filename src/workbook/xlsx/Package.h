#pragma once
// The package structure of an .xlsx file (ECMA-376 Part 2, Open Packaging
// Conventions): relationships, content types, and the workbook part with its
// sheets, found through them rather than by conventional names.

#include "workbook/WorkbookReader.h"
#include "workbook/xlsx/ZipArchive.h"

#include <optional>
#include <string>
#include <vector>

namespace tabrix::workbook::xlsx {

// Inflated-size limits per part. Sheets are streamed, so their limit bounds time,
// not memory; the others are held (styles, strings) or tiny.
inline constexpr uint64_t kSmallPartLimit = 256ull << 20;
inline constexpr uint64_t kSharedStringsLimit = 2ull << 30;
inline constexpr uint64_t kSheetPartLimit = 4ull << 30;

struct Relationship {
    std::string id;
    std::string type;   // the full type URI
    std::string target; // the resolved part name (no leading "/"), or the URI when external
    bool external = false;
};

// The last segment of a relationship type, the same in the transitional and the
// strict namespaces: ".../relationships/worksheet" -> "worksheet".
std::string_view relationshipKind(std::string_view type);

// The relationships of `sourcePart` ("" for the package itself), read from its
// _rels part; none when that part does not exist. Targets are resolved against
// the source part's folder.
std::vector<Relationship> readRelationships(const ZipArchive &archive, const std::string &sourcePart);

// Resolves a relationship target: absolute ("/xl/x.xml") or relative to the
// folder of `sourcePart`, with "." and ".." segments and %XX escapes. Nothing for
// a target that climbs above the package root.
std::optional<std::string> resolveTarget(const std::string &sourcePart, std::string_view target);

struct SheetEntry {
    SheetInfo info;
    std::string part; // the sheet's part name; empty when its relationship is missing
};

struct WorkbookPart {
    std::string part; // e.g. "xl/workbook.xml"
    DateSystem dateSystem = DateSystem::Date1900;
    std::vector<SheetEntry> sheets;
    std::string stylesPart;        // empty when there is none
    std::string sharedStringsPart; // empty when there is none
    std::string themePart;         // empty when there is none
};

// Finds the workbook part (the package's officeDocument relationship, else the
// content type of the main part) and reads its sheets, date system and
// relationships. Throws WorkbookError: NotAWorkbook for a package without a
// workbook, Unsupported for an OpenDocument spreadsheet, Damaged for broken parts.
WorkbookPart readWorkbookPart(const ZipArchive &archive);

} // namespace tabrix::workbook::xlsx
