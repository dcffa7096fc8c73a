#pragma once
// The page "横向合并" on a bare window, with the catalogue, the result page and
// copies of the example workbooks 工资表, 考勤表 and 社保表 (one worksheet each).
// Every test ends by checking that the copies are still byte for byte the
// example files: no variant may write a source workbook.

#include "FileBytes.h"
#include "HMergeWindow.h"
#include "QtPrinters.h"
#include "RecordingMessages.h"
#include "TempDir.h"

#include "../sheets/MemoryWorkbooks.h"

#include "catalogue/CataloguePage.h"
#include "catalogue/SheetTree.h"
#include "context/MainContext.h"
#include "grid/FooterBar.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/ResultPage.h"
#include "grid/SummaryPanel.h"
#include "hmerge/HMergePage.h"
#include "widgets/WaitPanel.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tabrix::test {

using Strings = std::vector<std::string>;
using Table = std::vector<Strings>;

class HMergeFixture : public ::testing::Test, protected WindowTestScope, protected HMergeWindow {
protected:
    static inline const char *const kExamples[] = {"工资表", "考勤表", "社保表"};

    HMergeFixture()
    {
        for (const char *name : kExamples) {
            const std::string source = std::string(TABRIX_SOURCE_DIR) + "/examples/" + name + ".xls";
            const std::string copy = dir.file(std::string(name) + ".xls");
            std::filesystem::copy_file(source, copy);
            examples.push_back({source, copy});
            catalogue->addWorkbook(QString::fromStdString(copy));
        }
    }

    void TearDown() override
    {
        for (const auto &[source, copy] : examples)
            EXPECT_EQ(fileBytes(copy), fileBytes(source)) << copy << " was changed";
    }

    QString examplePath(int book) const { return QString::fromStdString(examples[size_t(book)].second); }
    SheetTree &tree() { return *catalogue->sheetTree; }
    // Ticks the worksheets of the given workbooks (by their place in the tree).
    void tickSheets(std::initializer_list<int> books)
    {
        for (int b : books)
            tree().topLevelItem(b)->child(0)->setCheckState(0, Qt::Checked);
    }
    QListWidget *fieldList(int tab) { return page->fieldLists.at(tab); }
    void tickFields(int tab, const QStringList &names)
    {
        for (const QString &name : names) {
            const auto found = fieldList(tab)->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            found[0]->setCheckState(Qt::Checked);
        }
    }
    // ① over the given workbooks, ticks per tab, the common field, ③.
    void prepare(std::initializer_list<int> books, const QList<QStringList> &ticks, const QString &common)
    {
        tickSheets(books);
        page->collectSheetFields();
        for (int tab = 0; tab < ticks.size(); ++tab)
            tickFields(tab, ticks[tab]);
        page->showCommonFieldStep();
        page->commonFieldBox->setText(common);
        page->buildJoinStatement();
    }

    // The rows of the current result as tools print them; empty cells as "∅".
    Table shownRows()
    {
        const auto &result = context.resultQuery.result();
        return result ? sheets::test::rowsOf(*result) : Table{};
    }
    Strings shownColumn(size_t column)
    {
        Strings values;
        for (const Strings &row : shownRows())
            values.push_back(row.at(column));
        std::sort(values.begin(), values.end());
        return values;
    }

    std::vector<std::pair<std::string, std::string>> examples; // source, copy
};

} // namespace tabrix::test
