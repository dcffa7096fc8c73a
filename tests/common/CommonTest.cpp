#include "common/AppError.h"
#include "common/IniFile.h"
#include "common/SplitText.h"
#include "common/TextCodec.h"

#include "TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tabrix;

namespace {

struct SplitCase {
    const char *text;
    char separator;
    QStringList expected;
};

TEST(SplitText, FollowsTheSharedDefinition)
{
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
        EXPECT_EQ(SplitText(QString::fromUtf8(c.text), QLatin1Char(c.separator)), c.expected)
            << "text: " << c.text;
    }
}

void writeBytes(const std::string &path, const QByteArray &bytes)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(IniFile, ProfileStringSemantics)
{
    const IniFile ini = IniFile::fromText(QStringLiteral(
        "; comment\r\n[SoftAtt]\r\n  ver =  3.1  \r\nName=\"quoted\"\r\n[down_link]\nlink_url=http://x\n"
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
    writeBytes(dir.file("utf8.txt"), QByteArray("\xEF\xBB\xBF[SoftAtt]\nName=版本\n"));
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("gbk.txt")), "SoftAtt", "Name"),
              QStringLiteral("版本"));
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("utf8.txt")), "softatt", "name"),
              QStringLiteral("版本"));
    EXPECT_EQ(readProfileString(QString::fromStdString(dir.file("absent.txt")), "SoftAtt", "Ver"), "");
}

TEST(TextCodec, InvalidGbkBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(decodeGbk(QByteArray("a\xB0")), QStringLiteral("a\uFFFD"));
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_FALSE(isValidUtf8("\xB0\xE6"));
}

TEST(Conversions, RuntimeErrorTexts)
{
    EXPECT_EQ(StrToInt("42"), 42);
    EXPECT_EQ(StrToInt("-7"), -7);
    try {
        StrToInt("abc");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(StrToInt(""), ConvertError);
    EXPECT_DOUBLE_EQ(StrToFloat("2.6"), 2.6);
    try {
        StrToFloat("2,6");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "'2,6' is not a valid floating point value");
    }
    try {
        CheckListIndex(3, 3);
        FAIL() << "no error";
    } catch (const ListIndexError &e) {
        EXPECT_EQ(e.message(), "List index out of bounds (3)");
    }
}

} // namespace
