#pragma once
// The page "横向合并" (horizontalModePage): join several worksheets side by side on one
// common field. The user collects the headers of the ticked worksheets into
// field tabs (①), ticks the fields to show, types the common field (②, with
// a count of the field names to help), builds the join (③) and runs it in one
// of three variants. The statements come from the Qt-free JoinStatement; this
// class reads the controls into it and shows what comes back.
//
// The field tabs and lists live in fieldTabs/fieldLists, indexed by tab
// number; the join step ③ built is kept in join for the result buttons. Both
// are the page's own: no other page reads them. A tab carries the dynamic properties "tag" (the absolute
// index of its worksheet node in the sheet tree) and "hint" (its tab number in
// decimal); a list carries "tag" (its tab number) and is named tcheck<n>.

#include "context/FormatChoice.h"
#include "hmerge/JoinStatement.h"
#include "hmerge/KeyCheck.h"

#include <QObject>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace tabrix {
struct MainContext;
class GradientButton;
class PageControl;
class ResultDisplay;
} // namespace tabrix

namespace tabrix::hmerge {

class HMergePage : public QObject, public NumericFormatChoice {
    Q_OBJECT
public:
    // Builds the page's controls inside `page` (horizontalModePage) and the hidden memo
    // outerStatementLog on `mainWindow`; results go through `results`.
    HMergePage(MainContext &context, QWidget *page, ResultDisplay &results, QWidget *mainWindow);

    // NumericFormatChoice: the check box numericFormatsBox ("生成数值专用格式").
    bool numericFormatsChosen() const override;
    void chooseNumericFormats(bool chosen) override;

    // The field tab and check list of each worksheet collected in ①, in tab
    // order; null where the worksheet's header has no field.
    QList<QWidget *> fieldTabs;
    QList<QListWidget *> fieldLists;
    // The statement step ③ built and its pieces (fields, tables, condition,
    // aliases), which the result buttons run.
    JoinTexts join;

    // Left column and step buttons.
    QLabel *usageCaption = nullptr;
    QTabWidget *fieldTabWidget = nullptr;
    QPushButton *collectFieldsButton = nullptr;   // "①取选中表表头"
    QPushButton *commonFieldStepButton = nullptr; // "②设置共有字段"
    QPushButton *buildJoinButton = nullptr;       // "③设置生成结果"
    QButtonGroup *stepGroup = nullptr;            // group 89: the last pressed stays down
    GradientButton *tickAllButton = nullptr;      // "< 全选"
    GradientButton *untickAllButton = nullptr;    // "< 全清"
    // The step pages.
    PageControl *joinStepPages = nullptr;
    QWidget *usagePage = nullptr;
    QWidget *commonFieldPage = nullptr;
    QWidget *testResultPage = nullptr;
    QPlainTextEdit *usageText = nullptr;
    QLineEdit *commonFieldBox = nullptr;
    QPlainTextEdit *commonFieldHint = nullptr;
    QCheckBox *looseKeysBox = nullptr; // compare keys loosely (④, all fields, outer, report)
    QPushButton *countNamesButton = nullptr;
    QPushButton *matchReportButton = nullptr; // "匹配报告": keys not found once in every worksheet
    QPlainTextEdit *nameCountsText = nullptr;
    QComboBox *nameCountItems = nullptr; // items: distinct names; item data: their counts in decimal
    QLabel *analysisCaption = nullptr;
    QPlainTextEdit *analysisText = nullptr;
    QCheckBox *numericFormatsBox = nullptr;
    QTextEdit *formatExplanation = nullptr;
    QPushButton *outerJoinButton = nullptr;
    QPushButton *matchedJoinButton = nullptr;
    QPushButton *allFieldsButton = nullptr;
    // Every outer-variant statement run, one per line.
    QPlainTextEdit *outerStatementLog = nullptr;

    static const QString kRunError;      // ④ and all fields refused
    static const QString kOuterNeedsTwo; // the outer variant without two tables

    // The choices as the field tabs hold them now, in tab order; the workbook
    // path only for worksheets that take part (read from the sheet tree).
    QList<SheetChoice> currentChoices(bool withPaths) const;

public slots:
    void collectSheetFields();
    void tickAllFields();
    void untickAllFields();
    void showCommonFieldStep();
    void countSharedFieldNames();
    void buildJoinStatement();
    void showMatchedJoin();
    void showAllFieldsJoin();
    void showOuterJoin();
    void showMatchReport();

private:
    void buildLeftColumn(QWidget *page);
    void buildStepPages(QWidget *page);
    void buildTestResultPage(QWidget *page);
    void connectHandlers();

    enum class Variant { Matched, AllFields, Outer };
    // Steps 3 to 8 of every variant: run, then show the result; the caller
    // shows the waiting panel around it.
    // Returns whether the result is shown.
    bool openAndShow(const QString &statement, Variant variant);
    // After a shown result: one warning naming the worksheets with repeated keys.
    void warnAboutRepeatedKeys(const QList<KeySheet> &sheets, const QString &keyField, KeyMatch match);
    QList<KeySheet> keySheetsOf(const QList<SheetChoice> &choices) const;
    void setAllTicks(bool ticked);
    QString tabCaption(int tab) const;
    // The worksheet node at a tab's recorded tree position; throws when the
    // tree no longer has a worksheet there.
    QTreeWidgetItem *sheetNodeOfTab(int tab) const;

    // What step ③ last built on: the worksheets taking part, the common field
    // and how keys are compared (the result buttons use the same).
    QList<KeySheet> joinSheets_;
    QString joinKeyField_;
    KeyMatch joinKeyMatch_ = KeyMatch::Exact;

    MainContext &context_;
    ResultDisplay &results_;
    QWidget *mainWindow_;
};

} // namespace tabrix::hmerge
