/*
 * Exercises GridData, which turns a result table and a set of columns into the filtered, sorted
 * and grouped rows of a grid, with footers and editing. The fixture binds one column per field of
 * a small staff table; each test then changes settings or data and reads the outcome straight
 * away, with no refresh call between. Record numbers are row numbers of the table, so they stay
 * put under sorting and filtering but shift when records are removed. The expected texts follow
 * from the six staff rows, so a change to those rows affects nearly all tests here.
 */
#include "GridFixtures.h"

#include "CaseNames.h"
#include "common/AppError.h"
#include "grid/core/GridData.h"

#include <gtest/gtest.h>

using namespace tabrix;
using namespace tabrix::grid;
using namespace tabrix::grid::test;

namespace {

// These numbers serve both as grid columns and as table fields, which holds because SetUp adds the
// columns in field order.
enum Col { Name = 0, Dept = 1, Sex = 2, Pay = 3 };

class GridDataTest : public ::testing::Test {
protected:
    // The result is set first because the loop reads the field names back from data.table().
    void SetUp() override
    {
        data.setResult(staffTable());
        for (size_t f = 0; f < data.table()->columnCount(); ++f)
            data.addColumn(QString::fromStdString(data.table()->field(f).name), int(f));
    }

    // Reads the texts of one column in the order of records(), so a single comparison checks both
    // which records pass the filter and how they are sorted.
    QStringList column(int c)
    {
        QStringList out;
        for (uint32_t r : data.records())
            out << data.displayText(r, c);
        return out;
    }

    // Changes a copy of the column's settings and stores it back, so its presentation is kept.
    // Both footers get the same format; leaving it out sets the empty pattern, under which 10600.5
    // shows without padding.
    void setKinds(int c, SummaryKind footer, SummaryKind group, const QString &format = {})
    {
        ColumnSettings s = data.column(c);
        s.footerKind = footer;
        s.groupFooterKind = group;
        s.footerFormat = s.groupFooterFormat = format;
        data.setColumn(c, s);
    }

    // Builds a filter that ticks the given texts. Blanks need their own entry through
    // FilterValue::blank(); callers turn the result into an exclusion by setting exclude.
    ColumnFilter filterOf(std::initializer_list<const char *> texts, bool blanks = false)
    {
        ColumnFilter f;
        for (const char *t : texts) {
            sheets::Value v;
            v.kind = sheets::ValueKind::Text;
            v.text = t;
            f.values.push_back(FilterValue::of(v));
        }
        if (blanks)
            f.values.push_back(FilterValue::blank());
        return f;
    }

    GridData data;
};

TEST_F(GridDataTest, SortsNumbersTextsAndBlanksStably)
{
    // 王五 has no pay and comes first when ascending, last when descending: a blank ranks below
    // every number.
    data.setSort(Pay, false);
    EXPECT_EQ(column(Name), QStringList({"王五", "赵六", "张三", "孙八", "李四", "钱七"}));
    data.setSort(Pay, true);
    EXPECT_EQ(column(Name), QStringList({"钱七", "李四", "孙八", "张三", "赵六", "王五"}));
    // Texts in pinyin order: li, qian, sun, wang, zhang, zhao.
    data.setSort(Name, false);
    EXPECT_EQ(column(Name), QStringList({"李四", "钱七", "孙八", "王五", "张三", "赵六"}));
    // Equal values keep the result's order, also descending.
    data.setSort(Dept, true);
    // Descending by department gives 销售部, 财务部, blank. Within 销售部 the table order 张三, 王五, 孙八
    // remains, so a descending sort cannot simply be the ascending list reversed.
    EXPECT_EQ(column(Name), QStringList({"张三", "王五", "孙八", "李四", "钱七", "赵六"}));
    // Column -1 means no sort and brings back the order of the table.
    data.setSort(-1, false);
    EXPECT_EQ(column(Name), QStringList({"张三", "李四", "王五", "赵六", "钱七", "孙八"}));
}

TEST_F(GridDataTest, FiltersByTickedValuesAndBlanks)
{
    data.setFilter(Dept, filterOf({"财务部"}, true));
    EXPECT_EQ(column(Name), QStringList({"李四", "赵六", "钱七"}));
    // Filters on different columns combine: 李四 passes the department filter but drops out here,
    // leaving 赵六 and 钱七.
    data.setFilter(Sex, filterOf({"男"}));
    EXPECT_EQ(column(Name), QStringList({"赵六", "钱七"}));
    EXPECT_EQ(data.filterText(), QStringLiteral("部门 = 财务部 或 (空白) 且 性别 = 男"));

    // The popup of a column offers the values that the other filters let through.
    const auto values = data.distinctValues(Dept);
    // 销售部 is not ticked in the department filter yet is still offered, because the column's own
    // filter is ignored. The sex filter does count: 财务部 has two records, but only 钱七 passes it,
    // hence a count of 1.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_TRUE(values[0].value.isBlank());
    EXPECT_EQ(values[1].text, "财务部");
    EXPECT_EQ(values[1].count, 1u);
    EXPECT_EQ(values[2].text, "销售部");
    EXPECT_EQ(values[2].count, 2u);

    data.clearFilter(Sex);
    // A filter without values removes the filter; it does not hide every record.
    data.setFilter(Dept, {});
    EXPECT_FALSE(data.hasFilter());
    EXPECT_EQ(data.records().size(), 6u);
    EXPECT_EQ(data.filterText(), QString());
}

TEST_F(GridDataTest, ExclusionFiltersLetEverythingButTheirValuesThrough)
{
    ColumnFilter notSales = filterOf({"销售部"});
    notSales.exclude = true;
    data.setFilter(Dept, notSales);
    EXPECT_EQ(column(Name), QStringList({"李四", "赵六", "钱七"}));
    EXPECT_EQ(data.filterText(), QStringLiteral("部门 不等于 销售部"));
    // Values that no row holds change nothing; blanks are one value.
    ColumnFilter notBlank = filterOf({"研发部"}, true);
    notBlank.exclude = true;
    // No record holds 研发部, so excluding it has no effect, while excluding blanks drops 赵六, the one
    // record without a department.
    data.setFilter(Dept, notBlank);
    EXPECT_EQ(column(Name), QStringList({"张三", "李四", "王五", "钱七", "孙八"}));
    // The popup of the column itself ticks what its filter lets through.
    const auto keys = data.distinctKeys(Dept);
    // The passing flags are indexed by key, not by position in the list, so each lookup goes
    // through keys[i].key.
    const auto passing = data.passingKeys(Dept);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(passing[keys[0].key], 0); // (空白)
    EXPECT_EQ(passing[keys[1].key], 1);
    // The text of a blank key is empty; the wording (空白) appears in filter and group texts
    // instead.
    EXPECT_EQ(data.keyText(Dept, keys[0].key), QString());
    EXPECT_EQ(data.keyText(Dept, keys[2].key), QStringLiteral("销售部"));
}

TEST_F(GridDataTest, NumbersFilterByValueAndShowInTheColumnsPresentation)
{
    ColumnSettings s = data.column(Pay);
    s.presentation.kind = CellPresentation::Kind::Currency;
    s.presentation.displayFormat = s.presentation.editFormat = QStringLiteral("￥0.00");
    data.setColumn(Pay, s);
    const auto values = data.distinctValues(Pay);
    ASSERT_EQ(values.size(), 6u);
    EXPECT_EQ(values[1].text, QStringLiteral("￥2000.00"));
    // The values come from the popup list: entry 0 is the blank, 1 is 2000 and 5 is 5200. The
    // filter keeps the numbers themselves, and the currency pattern is applied when filterText()
    // describes them.
    data.setFilter(Pay, ColumnFilter{{values[1].value, values[5].value}});
    EXPECT_EQ(column(Name), QStringList({"赵六", "钱七"}));
    EXPECT_EQ(data.filterText(), QStringLiteral("工资 = ￥2000.00 或 ￥5200.00"));
}

struct SummaryCase {
    SummaryKind kind;
    const char *format;
    const char *footer;        // over 张三 王五 孙八 李四 (filter: not 钱七, 赵六)
    const char *salesFooter;   // group 销售部
    const char *financeFooter; // group 财务部
};

// GridDataTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SummaryKinds : public GridDataTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryKinds, OverFilteredAndGroupedRecords)
{
    const SummaryCase &c = GetParam();
    setKinds(Pay, c.kind, c.kind, QString::fromUtf8(c.format));
    // Leaves four records, of which 王五 has no pay. The filter is in place before grouping, so the
    // blank department of 赵六 forms no group and two groups remain.
    data.setFilter(Name, filterOf({"张三", "王五", "孙八", "李四"}));
    EXPECT_EQ(data.footerText(Pay), QString::fromUtf8(c.footer));

    data.setGrouping({{Dept, false}});
    const auto &groups = data.groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(data.groupValueText(0), "财务部");
    EXPECT_EQ(data.groupFooterText(0, Pay), QString::fromUtf8(c.financeFooter));
    EXPECT_EQ(data.groupValueText(1), "销售部");
    EXPECT_EQ(data.groupFooterText(1, Pay), QString::fromUtf8(c.salesFooter));
    // The footer does not depend on grouping.
    EXPECT_EQ(data.footerText(Pay), QString::fromUtf8(c.footer));
}

// The average divides by the records that have a number: 10600.5 / 3 = 3533.5, although four
// records pass. The count includes 王五 all the same, giving 4. In the skMax row the pattern "0"
// rounds 4500.5 up to 4501.
INSTANTIATE_TEST_SUITE_P(Kinds, SummaryKinds,
                         ::testing::Values(SummaryCase{SummaryKind::skNone, "0.00", "", "", ""},
                                           SummaryCase{SummaryKind::skSum, "0.00", "10600.50", "6100.00", "4500.50"},
                                           SummaryCase{SummaryKind::skMin, "0.00", "3000.00", "3000.00", "4500.50"},
                                           SummaryCase{SummaryKind::skMax, "0", "4501", "3100", "4501"},
                                           SummaryCase{SummaryKind::skCount, "个数:0", "个数:4", "个数:3", "个数:1"},
                                           SummaryCase{SummaryKind::skAverage, "0.000", "3533.500", "3050.000",
                                                       "4500.500"},
                                           SummaryCase{SummaryKind::skSum, "", "10600.5", "6100", "4500.5"}),
                         [](const ::testing::TestParamInfo<SummaryCase> &info) {
                             return tabrix::test::numberedCaseName(
                                 info.index, summaryKindName(info.param.kind).toStdString(), info.param.format);
                         });

TEST_F(GridDataTest, TextColumnsCountAndTakeMinimaInCollationOrder)
{
    setKinds(Name, SummaryKind::skMin, SummaryKind::skMax);
    EXPECT_EQ(data.footerText(Name), "李四");
    data.setGrouping({{Sex, false}});
    // 女 (nv) before 男 (nan)? pinyin: nan < nv, so 男 first.
    EXPECT_EQ(data.groupValueText(0), "男");
    EXPECT_EQ(data.groupFooterText(0, Name), "赵六");
    EXPECT_EQ(data.groupFooterText(1, Name), "王五");
    // Sum over a column without numbers is 0, an average over none empty.
    setKinds(Dept, SummaryKind::skSum, SummaryKind::skAverage, "0.00");
    // The department column holds texts, so the sum has nothing to add and shows 0.00, while the
    // average has nothing to divide by and stays empty.
    EXPECT_EQ(data.footerText(Dept), "0.00");
    EXPECT_EQ(data.groupFooterText(0, Dept), "");
}

TEST_F(GridDataTest, GroupsNestAndLayOutWithFootersAndExpansion)
{
    setKinds(Name, SummaryKind::skCount, SummaryKind::skCount, QStringLiteral("个数:0"));
    data.setGrouping({{Dept, false}, {Sex, false}});
    const auto &groups = data.groups();
    // Level 0: (空白) 财务部 销售部; level 1 under them: 男 | 女 男 | 男 女
    ASSERT_EQ(groups.size(), 8u);
    // Groups are stored level by level: entries 0 to 2 are the departments, followed by the sex
    // groups. A parent refers to its children by the range childBegin to childEnd, with the end
    // excluded.
    EXPECT_EQ(data.groupRowText(0), QStringLiteral("部门 : (空白) (1)"));
    EXPECT_EQ(data.groupRowText(2), QStringLiteral("部门 : 销售部 (3)"));
    EXPECT_EQ(groups[2].childEnd - groups[2].childBegin, 2u);
    EXPECT_EQ(data.groupRowText(groups[2].childBegin), QStringLiteral("性别 : 男 (2)"));
    EXPECT_EQ(data.groupFooterText(groups[2].childBegin, Name), QStringLiteral("个数:2"));

    // Collapsed at first: three group rows, each with its footer.
    auto kinds = [&] {
        std::string s;
        for (const ViewRow &r : data.rows())
            s += r.kind == RowKind::Group ? 'G' : r.kind == RowKind::GroupFooter ? 'F' : 'r';
        return s;
    };
    EXPECT_EQ(kinds(), "GFGFGF");
    data.setGroupFooterMode(GroupFooterMode::gfInvisible);
    EXPECT_EQ(kinds(), "GGG");
    // Opening 销售部 adds its two child groups, both still collapsed, so no records appear yet.
    data.setGroupExpanded(2, true);
    EXPECT_EQ(kinds(), "GGGGG");
    data.setGroupExpanded(groups[2].childBegin, true);
    EXPECT_EQ(kinds(), "GGGGrrG");
    // A footer now shows just for open groups and comes after the group's whole content: the first
    // F closes 男 under 销售部, the last closes 销售部 itself, after the collapsed 女.
    data.setGroupFooterMode(GroupFooterMode::gfVisibleWhenExpanded);
    EXPECT_EQ(kinds(), "GGGGrrFGF");
    // Expansion follows the group's values when the order is rebuilt.
    data.setSort(Name, true);
    EXPECT_EQ(kinds(), "GGGGrrFGF");
    data.setAllExpanded(true);
    // The three departments take 5, 8 and 9 rows: for the blank one, two group rows, one record
    // and two footers. The total of 22 is what expandedRows() must return below even with
    // everything collapsed.
    data.setGroupFooterMode(GroupFooterMode::gfAlwaysVisible);
    EXPECT_EQ(kinds(), "GGrFFGGrFGrFFGGrrFGrFF");
    data.setAllExpanded(false);
    EXPECT_EQ(kinds(), "GFGFGF");
    // Export sees every group expanded.
    EXPECT_EQ(data.expandedRows().size(), 22u);
    // A new grouping starts collapsed.
    data.setAllExpanded(true);
    data.setGrouping({{Sex, true}});
    EXPECT_EQ(kinds(), "GFGF");
    EXPECT_EQ(data.groupValueText(0), "女");
}

TEST_F(GridDataTest, SingleGroupExpansionIsAnnouncedBeforeItIsPublished)
{
    data.setGrouping({{Dept, false}});
    ASSERT_EQ(data.rowCount(), 6u);
    // Computes the new rows without installing them, so rowCount() still gives 6 and a caller can
    // announce the insertion first. Group 1 is 财务部 with two records, hence 8 rows; adoptRows()
    // then makes them current.
    auto fresh = data.rowsWithGroupExpanded(1, true);
    EXPECT_EQ(data.rowCount(), 6u);
    EXPECT_EQ(fresh.size(), 8u);
    data.adoptRows(std::move(fresh));
    EXPECT_EQ(data.rowCount(), 8u);
    EXPECT_TRUE(data.isGroupExpanded(1));
}

TEST_F(GridDataTest, EditsChangeTheResultAndSummariesFollow)
{
    setKinds(Pay, SummaryKind::skSum, SummaryKind::skSum, "0.00");
    EXPECT_EQ(data.footerText(Pay), "17800.50");
    // Blanks around the number are dropped before it is parsed, and the total follows: 17800.50 +
    // 1000.25 = 18800.75.
    data.setText(2, Pay, " 1000.25 ");
    EXPECT_EQ(data.table()->number(2, Pay), 1000.25);
    EXPECT_EQ(data.footerText(Pay), "18800.75");
    // An empty text clears the cell to null rather than storing 0.
    data.setText(2, Pay, "");
    EXPECT_TRUE(data.table()->value(2, Pay).isNull());
    EXPECT_EQ(data.footerText(Pay), "17800.50");

    try {
        // Text that is no number throws before the table is touched, so the old 3000 must survive.
        data.setText(0, Pay, "abc");
        FAIL() << "no error";
    } catch (const ConvertError &e) {
        EXPECT_EQ(e.message(), "“abc”不是有效的数字。");
    }
    EXPECT_EQ(data.table()->number(0, Pay), 3000);

    // A currency column takes its own pattern's text back.
    ColumnSettings s = data.column(Pay);
    s.presentation = {CellPresentation::Kind::Currency, QStringLiteral("￥0.00"), QStringLiteral("￥0.00"),
                      HorzAlignment::Right};
    data.setColumn(Pay, s);
    EXPECT_EQ(data.editText(1, Pay), QStringLiteral("￥4500.50"));
    // The currency sign is stripped with the edit pattern before parsing, so the text an editor
    // shows can be entered again unchanged.
    data.setText(1, Pay, QStringLiteral("￥4600.5"));
    EXPECT_EQ(data.displayText(1, Pay), QStringLiteral("￥4600.50"));

    // Editing a sorted column moves the record.
    data.setSort(Pay, false);
    EXPECT_EQ(column(Name).last(), "钱七");
    // 4 is the table row of 钱七, not its place in the sorted view. With 10 it moves from last to
    // second, behind 王五, whose pay is blank again.
    data.setText(4, Pay, "10");
    EXPECT_EQ(column(Name).at(1), "钱七");
    // Text edits land in the text column; the filter follows them.
    data.setFilter(Dept, filterOf({"销售部"}));
    EXPECT_EQ(data.records().size(), 3u);
    // 张三 leaves the department that the filter lets through, so its record disappears from the
    // view at once.
    data.setText(0, Dept, QStringLiteral("财务部"));
    EXPECT_EQ(data.records().size(), 2u);
}

TEST_F(GridDataTest, RecordsAddedAndRemovedChangeTheResult)
{
    setKinds(Pay, SummaryKind::skSum, SummaryKind::skSum, "0.00");
    data.setSort(Name, false);
    const uint32_t added = data.appendRecord();
    EXPECT_EQ(added, 6u);
    EXPECT_EQ(data.table()->rowCount(), 7u);
    EXPECT_EQ(column(Name).first(), ""); // blanks sort first
    data.setText(added, Name, QStringLiteral("阿七"));
    data.setText(added, Pay, "100");
    EXPECT_EQ(column(Name).first(), "阿七");
    EXPECT_EQ(data.footerText(Pay), "17900.50");

    // Remove 李四 (1) and 钱七 (4), given in any order: the rows after them move up.
    data.removeRecords({4, 1, 4});
    EXPECT_EQ(data.table()->rowCount(), 5u);
    EXPECT_EQ(data.table()->text(1, Name), "王五");
    EXPECT_EQ(data.table()->text(3, Name), "孙八");
    EXPECT_EQ(data.table()->number(4, Pay), 100);
    EXPECT_EQ(column(Name), QStringList({"阿七", "孙八", "王五", "张三", "赵六"}));
    EXPECT_EQ(data.footerText(Pay), "8200.00");
    // A row out of range throws and leaves the table at five rows.
    EXPECT_THROW(data.removeRecords({9}), std::out_of_range);
    EXPECT_EQ(data.table()->rowCount(), 5u);
}

TEST_F(GridDataTest, UnboundAndRemovedColumnsAndAClosedResult)
{
    // The table has four fields, so field 9 leaves the column unbound. Such a column has no values
    // to sum, but a count still works because it counts records, and writing to it throws.
    const int extra = data.addColumn("F9", 9);
    EXPECT_FALSE(data.isBound(extra));
    EXPECT_EQ(data.fieldType(extra), sheets::FieldType::ftUnknown);
    setKinds(extra, SummaryKind::skSum, SummaryKind::skNone);
    EXPECT_EQ(data.footerText(extra), "");
    setKinds(extra, SummaryKind::skCount, SummaryKind::skNone, QStringLiteral("个数:0"));
    EXPECT_EQ(data.footerText(extra), QStringLiteral("个数:6"));
    EXPECT_THROW(data.setText(0, extra, "1"), std::out_of_range);

    data.setGrouping({{Dept, false}});
    data.setSort(Pay, false);
    data.setFilter(Sex, filterOf({"男"}));
    // Grouping, sort and filter refer to columns by index, so they must go together with the
    // columns. The result stays, and all six records show again.
    data.clearColumns();
    EXPECT_TRUE(data.state().groups.empty());
    EXPECT_EQ(data.state().sort.column, -1);
    EXPECT_FALSE(data.hasFilter());
    EXPECT_EQ(data.rowCount(), 6u);

    data.addColumn("姓名", 0);
    // With no result the column remains, but there are no rows and the footer is empty, even for a
    // bound column.
    data.setResult(nullptr);
    EXPECT_EQ(data.rowCount(), 0u);
    EXPECT_EQ(data.footerText(0), "");
}

} // namespace
