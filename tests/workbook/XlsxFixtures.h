/*
 * Builds .xlsx packages from strings and writes them to disk as ZIP archives. A test makes sheet,
 * string and style XML with the small builders, passes it to standardPackage, which links the
 * parts by relationship ids, and hands the resulting list to writeZip; a test may also fill the
 * list by hand to get an unusual or broken layout. The builders insert their arguments into the
 * XML unescaped and unchecked, so malformed content reaches the package as given. Archive failures
 * are thrown as std::runtime_error.
 */
#pragma once
// Small .xlsx packages made in the tests: parts written as XML text and zipped
// with libzip, so that each fixture shows exactly the structure under test.

#include <zip.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tabrix::test {

// One archive entry. The name is stored as given, so backslashes or odd capitals survive, and the
// data may hold zero bytes because its size is passed along.
struct ZipPart {
    std::string name;
    std::string data;
    bool encrypted = false; // traditional ZIP encryption, password "x"
};

inline void writeZip(const std::string &path, const std::vector<ZipPart> &parts)
{
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file at this path held, so a test can write the same
    // name again and again.
    zip_t *archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("cannot create " + path);
    for (const ZipPart &part : parts) {
        // The last argument 0 means libzip neither copies nor frees the buffer. It reads the bytes
        // only in zip_close, so `parts` must stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // zip_file_add takes over the source only when it succeeds. After a failure it still
        // belongs to us and is freed here; a null source is accepted by zip_source_free.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + part.name);
        }
        // Set per entry, so one package can mix readable and encrypted parts.
        if (part.encrypted)
            zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE, "x");
    }
    // Compression and writing happen here. A failed zip_close leaves the archive open, hence the
    // discard before throwing.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("cannot write " + path);
    }
}

// The bytes of part `name` of the package at `path`, read with libzip.
inline std::string readZipPart(const std::string &path, const std::string &name)
{
    int error = 0;
    zip_t *archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive)
        throw std::runtime_error("cannot open " + path);
    zip_stat_t stat;
    // The file is opened only if libzip knows the size, since the buffer is allocated from it. A
    // missing part leaves `file` null and ends in the exception below.
    zip_file_t *file = zip_stat(archive, name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
                           ? zip_fopen(archive, name.c_str(), 0)
                           : nullptr;
    std::string data(file ? size_t(stat.size) : 0, '\0');
    // Anything but the full size counts as failure, including the -1 of a read error. An empty
    // part passes, as 0 equals 0.
    const bool read = file && zip_fread(file, data.data(), data.size()) == zip_int64_t(data.size());
    if (file)
        zip_fclose(file);
    // Nothing was changed, so discarding just closes the archive. Both handles are released before
    // the throw.
    zip_discard(archive);
    if (!read)
        throw std::runtime_error("cannot read " + name + " in " + path);
    return data;
}

inline const char *kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline const char *kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Ids follow the position in the list: the first entry becomes rId1, the second rId2. The type is
// the last segment only and is appended to kRelNs, so "worksheet" becomes the full relationship
// type.
inline std::string relationships(const std::vector<std::pair<std::string, std::string>> &typeAndTarget)
{
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    int id = 1;
    for (const auto &[type, target] : typeAndTarget) {
        xml += "<Relationship Id=\"rId" + std::to_string(id++) + "\" Type=\"" + kRelNs + std::string("/") + type
               + "\" Target=\"" + target + "\"/>";
    }
    return xml + "</Relationships>";
}

// A worksheet part around the given <sheetData> content and extra elements.
inline std::string sheetXml(const std::string &rows, const std::string &before = {}, const std::string &after = {})
{
    // `before` is for elements that precede the cells, such as <dimension>, and `after` for those
    // that follow them.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\""
           + kRelNs + "\">" + before + "<sheetData>" + rows + "</sheetData>" + after + "</worksheet>";
}

inline std::string sharedStringsXml(const std::string &items)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"") + kMainNs + "\">" + items + "</sst>";
}

inline std::string stylesXml(const std::string &content)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"") + kMainNs + "\">" + content
           + "</styleSheet>";
}

// A conventional package: xl/workbook.xml with one sheet per entry of
// `sheets`, named S1, S2..., plus shared strings and styles when given.
inline std::vector<ZipPart> standardPackage(const std::vector<std::string> &sheets,
                                            const std::string &sharedStrings = {}, const std::string &styles = {},
                                            const std::string &workbookPr = {})
{
    std::vector<ZipPart> parts;
    parts.push_back(
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"});
    parts.push_back({"_rels/.rels", relationships({{"officeDocument", "xl/workbook.xml"}})});
    std::string book = std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs
                       + "\">" + workbookPr + "<sheets>";
    // Sheets must enter this list first and in order: relationships() numbers by position, and the
    // r:id written for each sheet below relies on it. With two sheets and shared strings, the
    // sheets get rId1 and rId2 and the strings rId3.
    std::vector<std::pair<std::string, std::string>> rels;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels.emplace_back("worksheet", "worksheets/sheet" + n + ".xml");
        parts.push_back({"xl/worksheets/sheet" + n + ".xml", sheets[i]});
    }
    book += "</sheets></workbook>";
    // Empty text means neither a part nor a relationship. To get a part that exists but is empty,
    // a test has to replace it afterwards.
    if (!sharedStrings.empty()) {
        rels.emplace_back("sharedStrings", "sharedStrings.xml");
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    }
    if (!styles.empty()) {
        rels.emplace_back("styles", "styles.xml");
        parts.push_back({"xl/styles.xml", styles});
    }
    parts.push_back({"xl/workbook.xml", book});
    parts.push_back({"xl/_rels/workbook.xml.rels", relationships(rels)});
    return parts;
}

} // namespace tabrix::test
