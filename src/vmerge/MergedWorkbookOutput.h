#pragma once
// Where the merged workbook of the irregular-header merge goes: written as
// .xlsx into a folder of the user's documents under a date-and-time name (so
// runs never overwrite each other), then opened in the desktop's spreadsheet
// application. Where no application opens it, a save dialog asks where to keep
// it. The caller tells the user the path in the status bar.
//
// Opening and the dialog are injectable, so that tests launch nothing.

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

namespace tabrix::automation {
class WorkbookRef;
}

namespace tabrix::vmerge {

class MergedWorkbookOutput {
public:
    // Opens a file in the desktop's application for it; false when none does.
    using Opener = std::function<bool(const QString &path)>;
    // Asks where to keep the file; an empty text when the user cancels.
    using SaveChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

    MergedWorkbookOutput();

    // The folder the merged workbooks go into (created when needed).
    QString folder() const;
    void setDocumentsFolder(const QString &folder) { documents_ = folder; }
    void setOpener(Opener opener) { open_ = std::move(opener); }
    void setSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    struct Outcome {
        QString path;        // where the workbook is kept
        bool opened = false; // shown in the desktop's application
        bool refusedSource = false; // the dialog named a source workbook: kept in the folder instead
    };

    // Writes `book`, opens it or asks where to keep it. A path chosen in the
    // dialog that names a workbook read in this process (workbook::isSourceFile)
    // is not written. Throws AutomationError when the workbook cannot be written.
    Outcome publish(const automation::WorkbookRef &book, QWidget *parent) const;

    // A name in folder() that no file has yet: 合并表_yyyyMMdd_HHmmss.xlsx,
    // with _2, _3 ... added within the same second.
    QString freshPath() const;

    static bool openWithDesktop(const QString &path);
    static QString chooseWithDialog(QWidget *parent, const QString &suggestedPath);

private:
    QString documents_;
    Opener open_;
    SaveChooser chooseSave_;
    std::function<QDateTime()> now_;
};

} // namespace tabrix::vmerge
