// ResultPage: "导出到Excel".

#include "grid/ResultPage.h"

#include "common/Messages.h"
#include "context/MainContext.h"
#include "grid/ResultGrid.h"
#include "grid/core/GridExport.h"
#include "widgets/WaitPanel.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace tabrix::grid {

QString ResultPage::chooseExportFile(QWidget *parent)
{
    // The dialog starts where the last export went (this session only: nothing
    // is stored), at first in the user's documents, or home when there are none.
    static QString lastFolder = [] {
        // This initialiser runs once, at the first call; later calls start from the stored value,
        // which is shared by all pages.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        return QDir(documents).exists() ? documents : QDir::homePath();
    }();
    QFileDialog dialog(parent, QStringLiteral("导出为"), lastFolder,
                       QStringLiteral("Excel文件(*.xls);;XML文件(*.xml);;文本文件(*.txt);;网页文件(*.html)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // AnyFile accepts a name that does not exist yet, which a new export needs.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setSizeGripEnabled(true);
    dialog.selectNameFilter(QStringLiteral("Excel文件(*.xls)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // Reached only after a file was accepted, so cancelling leaves the remembered folder
    // unchanged.
    lastFolder = dialog.directory().absolutePath();
    return dialog.selectedFiles().first();
}

void ResultPage::exportToWorkbook()
{
    guarded(mainWindow_, [&] {
        // A closed result counts as one without records.
        if (context_.resultQuery.recordCount() == 0) {
            showWarning(QStringLiteral("   没有数据需要导出!    "), kInfoCaption, mainWindow_);
            return;
        }
        // The chooser is replaceable and may be an empty function, which would throw when called;
        // it then counts as a cancelled dialog and ends in the warning below.
        const QString chosen = chooseSaveFile_ ? chooseSaveFile_(mainWindow_->window()) : QString();
        if (chosen.isEmpty()) {
            showWarning(QStringLiteral("    您没有指定文件名,不能继续!    "), kInfoCaption, mainWindow_);
            return;
        }
        // Declared outside the block so that it outlives the wait cursor, which is gone before the
        // message box opens.
        ExportOutcome outcome;
        {
            WaitCursor waiting;
            outcome = exportGrid(grid()->data(), grid()->exportView(), xlsFileName(chosen));
        }
        // Only the switch to the newer format is reported, for example for 70000 rows, which
        // exceed 65536. The message shows outcome.path, not `chosen`, because the name written can
        // differ from the name picked.
        if (outcome.xlsx)
            showWarning(QStringLiteral("导出的表格有 %1 行、%2 列，超出 .xls 文件 65536 行 × 256 列的上限，"
                                       "为不丢失数据，已保存为 Excel 2007 格式的文件：\n%3")
                            .arg(outcome.size.rows)
                            .arg(outcome.size.columns)
                            .arg(QString::fromStdString(outcome.path)),
                        kInfoCaption, mainWindow_);
    });
}

} // namespace tabrix::grid
