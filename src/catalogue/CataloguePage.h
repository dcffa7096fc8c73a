#pragma once
// The workbook catalogue: the left panel of the main window. The user picks the
// workbook format, opens workbooks and sees each as a node of the sheet tree
// with its worksheets.

#include "context/FormatChoice.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QFileDialog;
class QRadioButton;
class QTreeWidgetItem;
class QWidget;

namespace tabrix {

class GradientButton;
class SheetTree;
struct MainContext;

class CataloguePage : public QObject, public WorkbookFormatChoice {
    Q_OBJECT
public:
    // Builds the left panel's controls inside `panel`.
    CataloguePage(MainContext &context, QWidget *panel);

    // WorkbookFormatChoice: the format of the button selected now.
    const char *workbookFormat() const override;

    QRadioButton *xlsFormatButton = nullptr;
    QRadioButton *xlsxFormatButton = nullptr;
    QCheckBox *replaceListBox = nullptr;
    GradientButton *openButton = nullptr;
    SheetTree *sheetTree = nullptr;

    // The open dialog: returns the chosen files in the dialog's order, or
    // nothing when the user cancels. Tests replace it.
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    void setFileChooser(FileChooser chooser) { chooseFiles_ = std::move(chooser); }

    static const QString kDialogTitle;
    static const QString kDialogFilter;

    // The folder the open dialog starts in: the first of these that exists
    // (where the last dialog ended, the user's documents, the home folder). A
    // folder that does not exist would be typed into the dialog's name box.
    static QString dialogStartFolder(const QString &last, const QString &documents, const QString &home);
    // The open dialog, not yet shown, in `folder` with an empty file name.
    static std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent, const QString &folder);

public slots:
    void openWorkbooksClicked();
    // Opens one workbook and appends its nodes. Throws the engine's error when
    // the workbook cannot be opened (no node is added for it then).
    void addWorkbook(const QString &path);
    // The open action after the dialog: clears the tree when asked, then adds
    // each workbook in order; the first failure ends it and is reported.
    void openWorkbooks(const QStringList &paths);
    // Workbooks handed to the program (its command line: the file manager's
    // "Open with", a drop onto the launcher): relative paths and file URLs
    // become full paths, as the dialog gives them, then they open as if chosen.
    void openGivenWorkbooks(const QStringList &arguments);

signals:
    void treeDoubleClicked();

private:
    static QStringList chooseWithDialog(QWidget *parent);

    MainContext &context_;
    QWidget *panel_;
    FileChooser chooseFiles_;
};

} // namespace tabrix
