/*
 * Writes a finished workbook to disk and reports where it went. publish creates the target folder,
 * then either saves under a fresh time-stamped name and opens the file, or loops over a save
 * dialog until a usable path is chosen or the user cancels. The check, the opener, the dialog and
 * the clock are function members preset to the desktop versions.
 */
#include "vmerge/MergedWorkbookOutput.h"

#include "common/Messages.h"
#include "common/Platform.h"
#include "vmerge/automation/SpreadsheetApplication.h"
#include "workbook/SourceFiles.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace tabrix::vmerge {

namespace {

const QString kFolderName = QStringLiteral("不规则表头合并");
const QString kXlsxMimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

} // namespace

MergedWorkbookOutput::MergedWorkbookOutput()
    : documents_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      hasApplication_(&MergedWorkbookOutput::desktopOpensXlsx), open_(&MergedWorkbookOutput::openWithDesktop),
      chooseSave_(&MergedWorkbookOutput::chooseWithDialog), now_(&QDateTime::currentDateTime)
{}

QString MergedWorkbookOutput::folder() const
{
    // Without a documents folder the home directory takes its place.
    const QString documents = documents_.isEmpty() ? QDir::homePath() : documents_;
    return QDir(documents).filePath(kFolderName);
}

QString MergedWorkbookOutput::freshPath() const
{
    const QDir dir(folder());
    const QString stem = QStringLiteral("合并表_") + now_().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".xlsx"));
    // Counting starts at 2 because the plain name is tried first: if it and "_2" exist, the result
    // ends in "_3.xlsx".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.xlsx").arg(n));
    return path;
}

MergedWorkbookOutput::Outcome MergedWorkbookOutput::publish(const automation::WorkbookRef &book, QWidget *parent) const
{
    if (!QDir().mkpath(folder()))
        throw automation::AutomationError(QStringLiteral("无法创建文件夹“%1”").arg(folder()));
    Outcome outcome;
    if (hasApplication_ && hasApplication_()) {
        outcome.path = freshPath();
        book.SaveCopyAs(outcome.path);
        // The copy is already on disk here, so a failed opening still returns its path, with
        // opened false.
        outcome.opened = open_ && open_(outcome.path);
        return outcome;
    }
    const QString suggested = freshPath();
    while (true) {
        // An unset chooser acts like a cancel: the empty path returns an outcome with nothing
        // written.
        QString chosen = chooseSave_ ? chooseSave_(parent, suggested) : QString();
        if (chosen.isEmpty())
            return outcome;
        if (!chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
            chosen += QStringLiteral(".xlsx");
        // Tested after the suffix is added, so that the name checked is the one that would be
        // written: "book" is checked as "book.xlsx".
        if (workbook::isSourceFile(chosen.toStdString())) {
            showWarning(sourceRefusedText(chosen), kInfoCaption, parent);
            continue;
        }
        book.SaveCopyAs(chosen);
        outcome.path = chosen;
        return outcome;
    }
}

QString MergedWorkbookOutput::sourceRefusedText(const QString &path)
{
    return QStringLiteral("“%1”是本次读取的源工作簿，不能用来保存合并表，请另选一个文件名。")
        .arg(QDir::toNativeSeparators(path));
}

bool MergedWorkbookOutput::desktopOpensXlsx()
{
    return desktopHasApplicationFor(kXlsxMimeType);
}

bool MergedWorkbookOutput::openWithDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString MergedWorkbookOutput::chooseWithDialog(QWidget *parent, const QString &suggestedPath)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("没有找到可以打开合并表的电子表格程序,请选择保存位置"),
                                        suggestedPath, QStringLiteral("Excel 工作簿 (*.xlsx)"));
}

} // namespace tabrix::vmerge
