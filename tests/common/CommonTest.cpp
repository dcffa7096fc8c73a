/*
 * Checks the shared text helpers: splitting, INI lookup, GBK and UTF-8 decoding, number parsing
 * and the choice of the text shown for an exception. Most tests run a table of inputs against
 * expected results, and the failing input is printed with the check. Where the wording of an error
 * matters, the test catches the exception and compares its message instead of just expecting a
 * throw.
 */
#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/Messages.h"
#include "common/SplitText.h"
#include "common/TextCodec.h"
#include "common/TypedNumber.h"

#include "TempDir.h"

#include <QFile>

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

using namespace tabrix;

namespace {

struct SplitCase {
    const char *text;
    char separator;
    QStringList expected;
};

TEST(SplitText, FollowsTheSharedDefinition)
{
    // Each separator adds a piece, so n separators give n + 1 pieces, empty ones included: "a,,b"
    // gives three and "," gives two. The exception is the empty text, which gives no pieces and
    // not one empty piece.
    const SplitCase cases[] = {
        {"", ',', {}},
        {"a", ',', {"a"}},
        {"a,b,c", ',', {"a", "b", "c"}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {"a,", ',', {"a", ""}},
        {",", ',', {"", ""}},
        {"[SoftAtt]\nVer=2.6", ']', {"[SoftAtt", "\nVer=2.6"}},
        {"\nVer=2.6", '=', {"\nVer", "2.6"}},
        {"D:\\a.xls>Sheet1$", '>', {"D:\\a.xls", "Sheet1$"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(splitText(QString::fromUtf8(c.text), QLatin1Char(c.separator)), c.expected) << "text: " << c.text;
    }
}

// Opened without text mode, so line ends and non-ASCII bytes reach the disk unchanged. The file
// closes on return, before the caller reads it. A failed ASSERT leaves this helper but not the
// calling test.
void writeBytes(const std::string &path, const QByteArray &bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, ProfileStringSemantics)
{
    // The spaces around "ver" and "3.1" are dropped, as are the quotes around the name. The second
    // [softatt] section repeats the key with 9, which a lookup must not return.
    const IniFile ini = IniFile::fromText(
        QStringLiteral("; comment\r\n[SoftAtt]\r\n  ver =  3.1  \r\nName=\"quoted\"\r\n[down_link]\nlink_url=http://x\n"
                       "[softatt]\nVer=9\n"));
    EXPECT_EQ(ini.value("SoftAtt", "Ver"), "3.1");
    EXPECT_EQ(ini.value("SOFTATT", "VER"), "3.1"); // first section and key win
    EXPECT_EQ(ini.value("SoftAtt", "Name"), "quoted");
    EXPECT_EQ(ini.value("Down_Link", "LINK_URL"), "http://x");
    EXPECT_EQ(ini.value("SoftAtt", "missing"), "");
    EXPECT_EQ(ini.value("nosection", "Ver"), "");
    EXPECT_EQ(IniFile::fromText("Ver=1\n").value("", "Ver"), ""); // keys outside a section are ignored
}

TEST(IniFile, DecodesUtf8AndGbkFiles)
{
    test::TempDir dir;
    // "版本" in GBK is B0 E6 B1 BE.
    writeBytes(dir.file("gbk.txt"), QByteArray("[SoftAtt]\r\nName=\xB0\xE6\xB1\xBE\r\n"));
    // The three leading bytes are the UTF-8 byte order mark; the section after them must still be
    // found.
    writeBytes(dir.file("utf8.txt"), QByteArray("\xEF\xBB\xBF[SoftAtt]\nName=版本\n"));
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("gbk.txt")), "SoftAtt", "Name"),
              QStringLiteral("版本"));
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("utf8.txt")), "softatt", "name"),
              QStringLiteral("版本"));
    // A file that does not exist reads as an empty value and raises no error.
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("absent.txt")), "SoftAtt", "Ver"), "");
}

TEST(TextCodec, InvalidGbkBytesBecomeReplacementCharacters)
{
    // B0 begins a two-byte GBK character whose second byte is absent; in UTF-8 it is a
    // continuation byte and cannot begin a character.
    EXPECT_EQ(decodeGbk(QByteArray("a\xB0")), QStringLiteral("a\uFFFD"));
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_FALSE(isValidUtf8("\xB0\xE6"));
}

TEST(Conversions, ChineseErrorTexts)
{
    EXPECT_EQ(parseInteger("42"), 42);
    EXPECT_EQ(parseInteger("-7"), -7);
    try {
        parseInteger("abc");
        // Reached when nothing was thrown. FAIL() records the failure and returns, so the catch
        // below does not swallow it.
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "“abc”不是有效的整数。");
    }
    EXPECT_THROW(parseInteger(""), ConvertError);
    EXPECT_DOUBLE_EQ(parseNumber("2.6"), 2.6);
    try {
        parseNumber("2,6");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "“2,6”不是有效的数字。");
    }
    try {
        // Indexes run from 0, so 3 is one past the end of a list of 3. The message counts from 1
        // and therefore speaks of item 4.
        checkListIndex(3, 3);
        FAIL() << "no error";
    } catch (const ListIndexError &e) {
        EXPECT_EQ(e.message(), "列表中没有第 4 项（共 3 项）。");
    }
}

// What a Chinese input method types into a number box is read as the user means it.
TEST(Conversions, NumberBoxes)
{
    // nullopt marks a refused text. Full-width digits, the full-width minus and surrounding
    // spaces, U+3000 among them, are accepted; a space between digits, a plus sign or a decimal
    // point is not. 2147483647 is the largest int, and one more is refused instead of wrapping
    // round.
    const struct Case {
        const char *typed;
        std::optional<int> value;
    } cases[] = {
        {"3", 3},
        {"３", 3},
        {" 2 ", 2},
        {"\u3000１２\u3000", 12},
        {"-1", -1},
        {"－４", -4},
        {"0", 0},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+3", std::nullopt},
        {"3.0", std::nullopt},
        {"1 2", std::nullopt},
        {"$A", std::nullopt},
        {"-", std::nullopt},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"\xff", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseTypedInteger(c.typed), c.value) << c.typed;

    EXPECT_EQ(readNumberBox(QStringLiteral("各表数据间空几行"), QStringLiteral(" ３ "), 0), 3);
    // "abc" is no number, while "-1" parses but lies below the minimum of 0 given as the last
    // argument. Both get the same message.
    for (const char *typed : {"abc", "-1"}) {
        try {
            readNumberBox(QStringLiteral("各表数据间空几行"), QString::fromUtf8(typed), 0);
            FAIL() << typed;
        } catch (const ConvertError &e) {
            EXPECT_EQ(
                e.message(),
                QStringLiteral("“各表数据间空几行”需要一个不小于 0 的整数，“%1”不是。").arg(QString::fromUtf8(typed)));
        }
    }
}

// The general error report shows the program's own texts and never a library's English one.
TEST(Conversions, TheUserSeesChineseTextsOnly)
{
    const QString unexpected = QStringLiteral("出现了意外的错误，操作没有完成。");
    // A runtime_error with a Chinese text is shown as it is, while one with an English text gets
    // the general sentence. Standard library exceptions are told apart by type, such as the
    // out_of_range from at(3) on an empty vector.
    const struct Case {
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {[] { throw AppError(QStringLiteral("工作簿“a.xls”无法读取")); }, QStringLiteral("工作簿“a.xls”无法读取")},
        {[] { throw std::runtime_error("工作表“一月”中没有字段“x”"); }, QStringLiteral("工作表“一月”中没有字段“x”")},
        {[] { throw std::bad_alloc(); }, QStringLiteral("内存不足，操作没有完成。")},
        {[] { (void)std::vector<int>().at(3); }, QStringLiteral("程序内部出错，操作没有完成。")},
        {[] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); },
         QStringLiteral("系统拒绝了文件或系统操作，操作没有完成。")},
        {[] { throw std::runtime_error("database is locked"); }, unexpected},
    };
    for (const Case &c : cases) {
        try {
            c.raise();
            FAIL() << "no error";
        } catch (const std::exception &e) {
            // The exception is caught by reference to its base, so userTextOf() still sees the
            // type that was thrown.
            EXPECT_EQ(userTextOf(e), c.shown) << e.what();
        }
    }
}

} // namespace
