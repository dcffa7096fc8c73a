#pragma once
// Where the merged workbook of the irregular-header merge goes, in one step:
// - where a desktop application opens .xlsx, it is written into a folder of the
//   user's documents under a date-and-time name (so runs never overwrite each
//   other) and opened there;
// - where none does, a save dialog asks first, proposing that same name, and
//   the workbook is written only where the user chose; on 取消 nothing is
//   written. A choice naming a workbook read in this process is refused with
//   a message box and the dialog asks again.
// The caller tells the user the path written (or that nothing was) in the
// status bar.
//
// The application check, opening and the dialog are injectable, so that tests
// launch nothing.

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
    // Whether the desktop has an application that opens .xlsx files.
    using ApplicationCheck = std::function<bool()>;
    // Opens a file in the desktop's application for it; false when that fails.
    using Opener = std::function<bool(const QString &path)>;
    // Asks where to keep the file; an empty text when the user cancels.
    using SaveChooser = std::function<QString(QWidget *parent, const QString &suggestedPath)>;

    MergedWorkbookOutput();

    // The folder the merged workbooks go into (created when needed).
    QString folder() const;
    void setDocumentsFolder(const QString &folder) { documents_ = folder; }
    void setApplicationCheck(ApplicationCheck check) { hasApplication_ = std::move(check); }
    void setOpener(Opener opener) { open_ = std::move(opener); }
    void setSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }

    struct Outcome {
        QString path;        // the file written; empty when the user cancelled
        bool opened = false; // shown in the desktop's application
    };

    // Writes `book` and opens it, or asks where to keep it and writes it there
    // only. A path chosen in the dialog that names a workbook read in this
    // process (workbook::isSourceFile) is never written: a warning says so and
    // the dialog asks again. Throws AutomationError when the workbook cannot
    // be written.
    Outcome publish(const automation::WorkbookRef &book, QWidget *parent) const;

    // The warning for a chosen path that names a source workbook.
    static QString sourceRefusedText(const QString &path);

    // A name in folder() that no file has yet: 合并表_yyyyMMdd_HHmmss.xlsx,
    // with _2, _3 ... added within the same second.
    QString freshPath() const;

    static bool desktopOpensXlsx();
    static bool openWithDesktop(const QString &path);
    static QString chooseWithDialog(QWidget *parent, const QString &suggestedPath);

private:
    QString documents_;
    ApplicationCheck hasApplication_;
    Opener open_;
    SaveChooser chooseSave_;
    std::function<QDateTime()> now_;
};

} // namespace tabrix::vmerge
