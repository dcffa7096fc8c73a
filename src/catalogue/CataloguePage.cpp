/*
 * Lets the user choose workbooks and lists them with their sheets in the left panel. The button's
 * dialog, files dropped on the tree and command line arguments all lead to openWorkbooks, which
 * clears the tree if asked and passes each path to addWorkbook. That method opens the workbook
 * through the connection in the shared context, reads its table names and appends the nodes. Since
 * one connection serves every workbook, after a successful run it is left open on the last one
 * added.
 */
#include "catalogue/CataloguePage.h"

#include "catalogue/SheetTree.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "sheets/SheetSource.h"
#include "widgets/Anchors.h"
#include "widgets/GradientButton.h"
#include "widgets/Theme.h"
#include "widgets/WaitPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QStandardPaths>
#include <QUrl>

namespace tabrix {

const QString CataloguePage::kDialogTitle = QStringLiteral("请选择电子表格文件-【Corvel软件】");
// The classic "*.xls" pattern also matched .xlsx and .xlsm files; ours names them.
const QString CataloguePage::kDialogFilter =
    QStringLiteral("所有电子表格文件(*.XLS) (*.xls *.xlsx *.xlsm *.XLS *.XLSX *.XLSM *.Xls *.Xlsx *.Xlsm)");

namespace {

void styleLabelled(QWidget *w)
{
    theme::setTextColor(w, theme::kDarkBlueText);
    w->setFont(theme::interfaceFont(12));
}

} // namespace

// The panel becomes the parent of this object and of its controls, so they are destroyed with it.
// The context receives this page and the tree, and must not use them after that.
CataloguePage::CataloguePage(MainContext &context, QWidget *panel)
    : QObject(panel), context_(context), panel_(panel), chooseFiles_(&CataloguePage::chooseWithDialog)
{
    xlsFormatButton = new QRadioButton(QStringLiteral("Excel2003版"), panel);
    xlsFormatButton->setObjectName(QStringLiteral("rrb2003"));
    xlsFormatButton->setGeometry(14, 8, 190, 22);
    // Radio buttons with the same parent exclude each other, so one of the two is checked from
    // here on, and workbookFormat need ask just one of them.
    xlsFormatButton->setChecked(true);
    xlsxFormatButton = new QRadioButton(QStringLiteral("Excel2007-2010版"), panel);
    xlsxFormatButton->setObjectName(QStringLiteral("rrb2007"));
    xlsxFormatButton->setGeometry(14, 30, 190, 22);
    replaceListBox = new QCheckBox(QStringLiteral("打开新文件清除原有列表"), panel);
    replaceListBox->setObjectName(QStringLiteral("rcbClear"));
    replaceListBox->setGeometry(14, 52, 196, 22);
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from the two button classes.
    for (QWidget *w : {static_cast<QWidget *>(xlsFormatButton), static_cast<QWidget *>(xlsxFormatButton),
                       static_cast<QWidget *>(replaceListBox)})
        styleLabelled(w);

    openButton = new GradientButton(QStringLiteral("  打开文件"), panel);
    openButton->setObjectName(QStringLiteral("RzBmpButton7"));
    openButton->setGeometry(14, 76, 105, 33);

    sheetTree = new SheetTree(panel);
    sheetTree->setGeometry(3, 114, 209, 464);
    anchorBottom(sheetTree, 5);

    context_.workbookFormatChoice = this;
    context_.sheetSelection = sheetTree;

    connect(openButton, &QAbstractButton::clicked, this, &CataloguePage::openWorkbooksClicked);
    connect(sheetTree, &SheetTree::doubleClickedAnywhere, this, &CataloguePage::treeDoubleClicked);
    connect(sheetTree, &SheetTree::filesDropped, this, &CataloguePage::openWorkbooks);
}

QString CataloguePage::dialogStartFolder(const QString &last, const QString &documents, const QString &home)
{
    for (const QString &folder : {last, documents, home})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    // Reached when none of the three is an existing folder; home is then returned unchecked.
    return home;
}

std::unique_ptr<QFileDialog> CataloguePage::makeOpenDialog(QWidget *parent, const QString &folder)
{
    auto dialog = std::make_unique<QFileDialog>(parent, kDialogTitle, folder, kDialogFilter);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Asks the dialog to leave the long pattern list at the end of the filter out of what the user
    // sees.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

QStringList CataloguePage::chooseWithDialog(QWidget *parent)
{
    // The dialog starts where the last one ended (this session only: nothing is
    // stored), at first in the user's documents.
    static QString lastFolder;
    const auto dialog = makeOpenDialog(
        parent, dialogStartFolder(lastFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath()));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    // Set after acceptance only, so a cancelled dialog does not move the next starting folder.
    lastFolder = dialog->directory().absolutePath();
    return dialog->selectedFiles();
}

void CataloguePage::openWorkbooksClicked()
{
    const QStringList files = chooseFiles_(panel_->window());
    // A chooser may report no choice as an empty list or as one empty name. Returning here keeps
    // the tree from being cleared for nothing.
    if (files.isEmpty() || files.first().isEmpty())
        return;
    openWorkbooks(files);
}

void CataloguePage::openWorkbooks(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // The tree is cleared once, before the loop, so workbooks chosen together stay listed
    // together. An error from addWorkbook leaves the loop, and nodes added before it remain.
    guarded(panel_->window(), [&] {
        if (replaceListBox->isChecked()) {
            sheetTree->clearWorkbooks();
        }
        WaitCursor waiting;
        for (const QString &path : paths)
            addWorkbook(path);
    });
}

const char *CataloguePage::workbookFormat() const
{
    return xlsxFormatButton->isChecked() ? sheets::kFormatExcel2007 : sheets::kFormatExcel2003;
}

void CataloguePage::addWorkbook(const QString &path)
{
    const std::string format = context_.workbookFormat();
    if (!path.isEmpty()) {
        // The connection is reused, so the previous workbook is closed before the connection
        // string changes.
        context_.connection.close();
        context_.connection.setConnectionString(sheets::connectionString(path.toStdString(), format));
        context_.connection.open();
        // The names are read before any node is created: if opening or listing throws, the tree
        // has no half-filled workbook.
        const std::vector<std::string> tables = context_.connection.tableNames();
        QTreeWidgetItem *workbook = sheetTree->addWorkbookNode(path);
        for (const std::string &table : tables)
            sheetTree->addSheetNode(workbook, QString::fromStdString(table));
    }
    // Expanding does not change the selected node.
    sheetTree->expandAll();
}

void CataloguePage::openGivenWorkbooks(const QStringList &arguments)
{
    QStringList paths;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        paths << QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    }
    openWorkbooks(paths);
}

} // namespace tabrix
