// The companion's plain pieces: settings, updater refresh, versions, page
// address, processor signature and placement.
#include "companion/LinkSettings.h"
#include "companion/PageAddress.h"
#include "companion/Placement.h"
#include "companion/UpdaterFiles.h"
#include "companion/VersionCheck.h"

#include "TempDir.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::companion;

namespace {

QString qs(const std::string &s)
{
    return QString::fromStdString(s);
}

void writeFile(const std::string &path, const QByteArray &bytes)
{
    QFile f(qs(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const std::string &path)
{
    QFile f(qs(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(LinkSettings, ReadsTheFourKeysFromAGbkFile)
{
    test::TempDir dir;
    // soft_name "版本" in GBK.
    writeFile(dir.file("quenda.dll"), "[down_link]\r\nlink_url=http://a\r\nfolder=f\r\n"
                                      "down_url=http://b/news\r\nsoft_name=\xB0\xE6\xB1\xBE\r\n");
    const LinkSettings s = readLinkSettings(qs(dir.file("quenda.dll")));
    EXPECT_EQ(s.linkUrl, "http://a");
    EXPECT_EQ(s.folder, "f");
    EXPECT_EQ(s.downUrl, "http://b/news");
    EXPECT_EQ(s.softName, QStringLiteral("版本"));

    const LinkSettings missing = readLinkSettings(qs(dir.file("absent.dll")));
    EXPECT_TRUE(missing.linkUrl.isEmpty() && missing.downUrl.isEmpty() && missing.softName.isEmpty());
}

TEST(RefreshUpdaters, PendingCopiesReplaceTheProgramsAndNothingElseChanges)
{
    test::TempDir dir;
    const QString folder = qs(dir.path().string());
    writeFile(dir.file("Update"), "old update");
    writeFile(dir.file("Update_bak"), "new update");
    writeFile(dir.file("Z_UrEradUduvev"), "old updater");
    writeFile(dir.file("Z_UrEradUduvev_bak"), "new updater");
    refreshUpdaters(folder);
    EXPECT_EQ(readFile(dir.file("Update")), "new update");
    EXPECT_EQ(readFile(dir.file("Z_UrEradUduvev")), "new updater");
    EXPECT_FALSE(QFile::exists(qs(dir.file("Update_bak"))));
    EXPECT_FALSE(QFile::exists(qs(dir.file("Z_UrEradUduvev_bak"))));

    // Without pending copies the programs stay as they are.
    refreshUpdaters(folder);
    EXPECT_EQ(readFile(dir.file("Update")), "new update");
    EXPECT_EQ(readFile(dir.file("Z_UrEradUduvev")), "new updater");

    // A pending copy without an installed program becomes the program; the other is untouched.
    test::TempDir fresh;
    writeFile(fresh.file("Z_UrEradUduvev_bak"), "first updater");
    refreshUpdaters(qs(fresh.path().string()));
    EXPECT_EQ(readFile(fresh.file("Z_UrEradUduvev")), "first updater");
    EXPECT_FALSE(QFile::exists(qs(fresh.file("Update"))));
}

TEST(Versions, ServerTextsAreReadAsIni)
{
    struct Case {
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"[SoftAtt]\r\nVer=2.6", 2.6},
        {"[SoftAtt]\nVer=2.6\nDate=1", 2.6}, // a further line does not spoil the number
        {"[SoftAtt\nVer=2.6", 2.6},          // nor does a missing "]"
        {"\xEF\xBB\xBF[softatt]\n ver = 3 \n", 3.0},
        {"[Other]\nVer=9\n[SoftAtt]\nVer=1.5", 1.5},
        {"Ver=2.6", std::nullopt}, // no section
        {"[SoftAtt]\nVer=", std::nullopt},
        {"[SoftAtt]\nVer=abc", std::nullopt},
        {"[SoftAtt]\nVer=2,6", std::nullopt}, // '.' is the decimal point
        {"[SoftAtt]\nVer=nan", std::nullopt},
        {"<html><body>Not Found</body></html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionFromIniText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Versions, DecimalPointIsIndependentOfTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(parseVersion("2.6"), 2.6);
    EXPECT_EQ(parseVersion("2,6"), std::nullopt);
    QLocale::setDefault(previous);
}

TEST(Versions, InstalledVersionAndOffer)
{
    test::TempDir dir;
    const QString folder = qs(dir.path().string());
    EXPECT_EQ(installedVersion(folder), std::nullopt); // no Ver.txt
    writeFile(dir.file("Ver.txt"), "[SoftAtt]\r\nVer=2.5\r\n");
    EXPECT_EQ(installedVersion(folder), 2.5);

    EXPECT_TRUE(updateOffered(2.5, 2.6));
    EXPECT_FALSE(updateOffered(2.6, 2.6));
    EXPECT_FALSE(updateOffered(3.0, 2.6));
    EXPECT_FALSE(updateOffered(std::nullopt, 2.6));
    EXPECT_FALSE(updateOffered(2.5, std::nullopt));
}

TEST(PageAddress, OneOrTwoArguments)
{
    const QString signature = cpuSignature();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(signature).hasMatch()) << signature.toStdString();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_NE(signature.left(8), "00000000"); // leaf 1 EAX holds family, model and stepping
#endif
    // Stable between calls but for EBX's top byte (characters 8 and 9): the
    // initial APIC ID of whichever processor ran the instruction.
    const QString again = cpuSignature();
    EXPECT_EQ(again.left(8), signature.left(8));
    EXPECT_EQ(again.mid(10), signature.mid(10));

    EXPECT_EQ(newsPageAddress("http://h/n", {"qw_ogzn_mstqrf"}, signature), "http://h/n/index.php?cpuid=" + signature);
    EXPECT_EQ(newsPageAddress("http://h/n", {"qw_ogzn_mstqrf", "ABC"}, signature),
              "http://h/n/index.php?soft_id=2&&cpuid=ABC");
    EXPECT_EQ(newsPageAddress("http://h/n", {"qw_ogzn_mstqrf", "ABC", "more"}, signature),
              "http://h/n/index.php?soft_id=2&&cpuid=ABC");
    // Argument 2 stays one value.
    EXPECT_EQ(newsPageAddress("http://h", {"x", "a&b=c#d e"}, signature),
              "http://h/index.php?soft_id=2&&cpuid=a%26b%3Dc%23d%20e");
}

TEST(Placement, AboveTheTaskBarAtTheRight)
{
    const QSize window(598, 417);
    // 1920 x 1080 with a 40-pixel task bar along the bottom.
    EXPECT_EQ(positionAboveTaskBar(QRect(0, 0, 1920, 1040), window), QPoint(1307, 593));
    // No task bar: 30 pixels above the screen's bottom edge.
    EXPECT_EQ(positionAboveTaskBar(QRect(0, 0, 1920, 1080), window), QPoint(1307, 633));
    // Task bar on the right, and a second screen to the right of the first.
    EXPECT_EQ(positionAboveTaskBar(QRect(0, 0, 1860, 1080), window), QPoint(1247, 633));
    EXPECT_EQ(positionAboveTaskBar(QRect(1920, 0, 1280, 984), window), QPoint(2587, 537));
}

} // namespace
