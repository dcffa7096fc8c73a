// The plain scanner must hand a handler exactly what expat hands it, and must
// never finish on bytes expat would refuse: whatever it does not read itself
// it leaves to expat.

#include "TempDir.h"
#include "XlsxFixtures.h"

#include "workbook/WorkbookError.h"
#include "workbook/xlsx/PlainXmlScanner.h"
#include "workbook/xlsx/ZipArchive.h"

#include <gtest/gtest.h>

#include <random>

using namespace tabrix::workbook;
using xlsx::PlainXmlScanner;

namespace {

// Logs every event with its attributes and the text before it.
struct Recorder : xlsx::XmlHandler {
    std::string log, pending;
    Recorder() { text = &pending; }
    void flush()
    {
        if (!pending.empty())
            log += "T[" + pending + "]";
        pending.clear();
    }
    void start(std::string_view name, const char **attributes) override
    {
        flush();
        log += "<" + std::string(qualifiedName()) + "|" + std::string(name);
        for (const char **a = attributes; *a; a += 2)
            log += " " + std::string(a[0]) + "=" + a[1];
        log += ">";
    }
    void end(std::string_view name) override
    {
        flush();
        log += "</" + std::string(name) + ">";
    }
};

class PlainXmlScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabrix::test::writeZip(dir.file("a.zip"), {{"x.xml", "<x/>"}});
        archive = xlsx::ZipArchive::openFile(dir.file("a.zip"));
    }
    // Expat's log of "<w>content</w>", or "" when expat refuses it.
    std::string expat(const std::string &content)
    {
        Recorder r;
        try {
            xlsx::XmlParser parser(*archive, "x.xml", r);
            const std::string whole = "<w>" + content + "</w>";
            parser.feed(whole.data(), whole.size(), true);
        } catch (const WorkbookError &) {
            return {};
        }
        return r.log;
    }
    // The scanner's outcome and log.
    std::pair<PlainXmlScanner::Outcome, std::string> scanned(const std::string &content)
    {
        Recorder r;
        PlainXmlScanner scanner;
        const auto outcome = scanner.scan("w", content, r);
        return {outcome, r.log};
    }

    tabrix::test::TempDir dir;
    std::unique_ptr<xlsx::ZipArchive> archive;
};

} // namespace

TEST_F(PlainXmlScannerTest, PlainXmlGivesWhatExpatGives)
{
    const char *cases[] = {
        R"(<row r="2" spans="1:3"><c r="A2" t="inlineStr"><is><t>E100001</t></is></c><c r="B2" s="1"><v>15904.38</v></c></row>)",
        R"(<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row>)",
        "<c r='A1'  s = \"3\" /><c\tr=\"B1\"\n/>",
        "<t>a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos; &#20013;&#x6587; &#x1F600;</t>",
        "<t xml:space=\"preserve\">  行\r\n一\r二\n\t三 ]] > ]</t>",
        "<c r=\"中1\"><v>\xE4\xB8\xAD\xF0\x9F\x98\x80</v></c>",
        "  \n",
        "",
        "<a><b><c/></b></a>text after",
        "<v>&#13;&#9;</v>",
    };
    for (const std::string content : cases) {
        const std::string expected = expat(content);
        ASSERT_NE(expected, "") << content;
        const auto [outcome, log] = scanned(content);
        EXPECT_EQ(outcome, PlainXmlScanner::Outcome::Finished) << content;
        EXPECT_EQ(log, expected) << content;
    }
}

TEST_F(PlainXmlScannerTest, WhatIsNotPlainIsLeftToExpat)
{
    const char *cases[] = {
        "<!-- a note --><c/>",    // comment
        "<t><![CDATA[x]]></t>",   // CDATA
        "<?pi x?>",               // processing instruction
        "<t>&nbsp;</t>",          // an entity XML does not define
        "<c r=\"A&amp;1\"/>",     // a reference in an attribute
        "<c r=\"A\n1\"/>",        // a line break in an attribute
        "<a></b>",                // mismatched
        "<a>",                    // unclosed
        "</a>",                   // an end without its start
        "<c r=A1/>",              // no quotes
        "<c r=\"A1\" r=\"B1\"/>", // duplicate attribute
        "<c r=\"<\"/>",           // '<' in a value
        "<c r=\"A1\"s=\"1\"/>",   // no blank between attributes
        "< c/>",                  // blank after '<'
        "<t>\xC0\x80</t>",        // overlong
        "<t>\xED\xA0\x80</t>",    // a surrogate
        "<t>\xEF\xBF\xBF</t>",    // U+FFFF
        "<t>\x80</t>",            // a stray continuation byte
        "<t>\xE4\xB8</t>",        // cut short
        "<t>\x01</t>",            // a control character
        "<t>]]></t>",             // CDATA's end in text
        "<t>&#0;</t>",            // no such character
        "<t>&#xD800;</t>",        // a surrogate by reference
        "<t>&#x110000;</t>",      // beyond Unicode
        "<t>&#;</t>",             // no digits
        "<t>&amp</t>",            // no semicolon
        "<\xE4\xB8\xAD/>",        // a name beyond ASCII (expat reads it; we leave it)
    };
    for (const std::string content : cases)
        EXPECT_EQ(scanned(content).first, PlainXmlScanner::Outcome::NotPlain) << content;
}

// Random damage to plain rows: whenever the scanner finishes, expat must read
// the same bytes alike; whatever expat refuses, the scanner must not finish.
TEST_F(PlainXmlScannerTest, DamagedRowsNeverFinishWhereExpatRefuses)
{
    const std::string rows =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>行 &amp; 列</t></is></c><c r="B1" s="2"><v>1.5</v></c></row>)"
        R"(<row r="2"><c r="A2" t="s"><v>7</v></c><c r='B2'/><c r="C2"><f>A1*2</f><v>3</v></c></row>)";
    const char noise[] = "<>&;/\"'= \r\n\t#x]!?-:\x80\xC3\xA9\xE4\xB8\xAD\x01";
    std::mt19937 random(7);
    int finished = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string damaged = rows;
        for (int k = 0, n = 1 + int(random() % 3); k < n; ++k) {
            const size_t at = random() % damaged.size();
            const char c = noise[random() % (sizeof noise - 1)];
            switch (random() % 3) {
            case 0:
                damaged[at] = c;
                break;
            case 1:
                damaged.insert(damaged.begin() + long(at), c);
                break;
            default:
                damaged.erase(at, 1);
                break;
            }
        }
        const auto [outcome, log] = scanned(damaged);
        if (outcome != PlainXmlScanner::Outcome::Finished)
            continue;
        ++finished;
        EXPECT_EQ(log, expat(damaged)) << damaged;
    }
    EXPECT_GT(finished, 100); // the damage left many plain ones to compare
}

// A handler may stop the reading, and eventEnd() tells it where.
TEST_F(PlainXmlScannerTest, AHandlerCanStopAndKnowsWhere)
{
    struct Stopper : Recorder {
        uint64_t at = 0;
        void end(std::string_view name) override
        {
            Recorder::end(name);
            if (name == "row") {
                at = eventEnd();
                done = true;
            }
        }
    } stopper;
    const std::string content = "<row r=\"1\"><c/></row><row r=\"2\"/>";
    PlainXmlScanner scanner;
    EXPECT_EQ(scanner.scan("w", content, stopper), PlainXmlScanner::Outcome::Stopped);
    EXPECT_EQ(stopper.at, content.find("<row r=\"2\""));
    EXPECT_EQ(stopper.log, "<w|w><row|row r=1><c|c></c></row>");
}
