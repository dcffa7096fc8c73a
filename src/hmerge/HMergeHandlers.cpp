// The handlers of the page "横向合并": collecting headers, ticking, counting
// names, building the join and running its three variants.
#include "hmerge/HMergePage.h"

#include "catalogue/SheetTree.h"
#include "common/AppError.h"
#include "common/Messages.h"
#include "context/MainContext.h"
#include "context/WaitIndicator.h"
#include "grid/ResultGrid.h"
#include "grid/ResultPage.h"
#include "hmerge/FieldCount.h"
#include "hmerge/HMergeTexts.h"
#include "sheets/Engine.h"
#include "sheets/SheetSource.h"
#include "widgets/PageControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tabrix::hmerge {

namespace {

// Keys of the dynamic properties on the field tabs. "tag" means two things: on a tab's page it is
// the worksheet's absolute index in the tree, on the list inside it is the tab number.
const char *const kTag = "tag";
const char *const kHint = "hint";

// Copies names and ticks in row order, so that the join code works on plain data and not on
// widgets. An item counts as ticked only when it is fully Checked.
QList<FieldChoice> fieldsOf(const QListWidget *list)
{
    QList<FieldChoice> fields;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        fields.append({item->text(), item->checkState() == Qt::Checked});
    }
    return fields;
}

// A field tab on `tabs` for the worksheet at `treeIndex`, with its empty field list.
std::pair<QWidget *, QListWidget *> addFieldTab(QTabWidget *tabs, int tab, const QString &caption, int treeIndex)
{
    auto *page = new QWidget;
    // The page remembers where it came from: sheetNodeOfTab() reads this index to get back to the
    // tree node, and setAllTicks() reads the tab number, kept as text, from the property below.
    page->setProperty(kTag, treeIndex);
    page->setProperty(kHint, QString::number(tab));
    auto *list = new QListWidget(page);
    list->setObjectName(QStringLiteral("tcheck") + QString::number(tab));
    list->setProperty(kTag, tab);
    list->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    // addTab() makes the tab widget the owner of the page, and the list is a child of the page, so
    // deleting the page frees both.
    tabs->addTab(page, caption);
    return {page, list};
}

void addField(QListWidget *list, const QString &name)
{
    // Constructing the item with the list as parent appends it at once and gives the list
    // ownership; adding it again would be wrong.
    auto *item = new QListWidgetItem(name, list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
}

} // namespace

// ---------------------------------------------------------------- reading the tabs

QString HMergePage::tabCaption(int tab) const
{
    // Finds the tab by its page widget, so the caption belongs to the same worksheet as
    // fieldTabs[tab] whatever the position of the tab.
    return fieldTabWidget->tabText(fieldTabWidget->indexOf(fieldTabs.at(tab)));
}

// Goes from a tab back to its worksheet's tree node through the index stored when the headers were
// collected. The node returned is never null and has a parent, so callers read the workbook path
// from parent() without a check; otherwise an AppError asks the user to collect the headers again.
QTreeWidgetItem *HMergePage::sheetNodeOfTab(int tab) const
{
    checkListIndex(tab, fieldTabs.size());
    const QWidget *fieldTab = fieldTabs[tab];
    const SheetSelection *tree = context_.sheetSelection;
    QTreeWidgetItem *node = fieldTab && tree ? tree->nodeAtAbsoluteIndex(fieldTab->property(kTag).toInt()) : nullptr;
    // A node without a parent is a top-level one, not a worksheet below a workbook. The message
    // counts tabs from 1, so tab 0 is reported as the first header.
    if (node == nullptr || node->parent() == nullptr)
        throw AppError(
            QStringLiteral("工作表列表已改变,找不到第%1个表头对应的工作表,请重新按\"①取选中表表头\"!").arg(tab + 1));
    return node;
}

// Reads the field tabs into choices for the counting and the join code. Paths are looked up only
// with `withPaths` and only for worksheets that take part, so counting names works without the
// tree and a node that is gone matters only for a worksheet in use.
QList<SheetChoice> HMergePage::currentChoices(bool withPaths) const
{
    QList<SheetChoice> choices;
    for (int n = 0; n < fieldLists.size(); ++n) {
        const QListWidget *list = fieldLists[n];
        // An entry is null when collectSheetFields() stopped before reaching that worksheet. The
        // tab number stored in the choice stays the index into fieldLists, even when entries are
        // skipped.
        if (list == nullptr)
            continue;
        SheetChoice c;
        c.tab = n;
        c.sheetName = tabCaption(n);
        c.fields = fieldsOf(list);
        if (withPaths && c.takesPart())
            c.workbookPath = sheetNodeOfTab(n)->parent()->text(0);
        choices.append(c);
    }
    return choices;
}

// ---------------------------------------------------------------- ① collecting the headers

void HMergePage::collectSheetFields()
{
    guarded(mainWindow_, [&] {
        join.tables.clear();
        join.fields.clear();
        join.condition.clear();
        join.aliases.clear();
        commonFieldStepButton->setEnabled(true);
        joinStepPages->show();
        joinStepPages->setActivePage(usagePage);
        // Asked for before the old tabs are touched, so if this throws they are still in place.
        const std::string format = context_.workbookFormat();

        const SheetSelection *tree = context_.sheetSelection;
        const QList<QTreeWidgetItem *> nodes = tree ? tree->tickedSheetNodes() : QList<QTreeWidgetItem *>();
        // Both lists are replaced before the old widgets are deleted, so neither keeps a pointer
        // to a deleted one. The nulls mark worksheets not yet read: with three worksheets and an
        // error while opening the second, entries 0 and 1 are set and entry 2 stays null.
        fieldTabs = QList<QWidget *>(nodes.size(), nullptr);
        fieldLists = QList<QListWidget *>(nodes.size(), nullptr);
        // Runs backwards because removing a tab moves the later ones down. removeTab() only takes
        // the page out without deleting it, hence the explicit delete.
        for (int i = fieldTabWidget->count() - 1; i >= 0; --i) {
            QWidget *old = fieldTabWidget->widget(i);
            fieldTabWidget->removeTab(i);
            delete old; // with its field list
        }

        // One query object serves all the worksheets in turn; its text is cleared and set anew for
        // each, and only the field names of the opened result are used.
        sheets::Query &query = context_.headerQuery;
        for (int n = 0; n < nodes.size(); ++n) {
            const QString workbookPath = nodes[n]->parent()->text(0);
            const QString sheetName = nodes[n]->text(0);
            const auto [tab, list] = addFieldTab(fieldTabWidget, n, sheetName, tree->absoluteIndex(nodes[n]));
            // The tab is entered before its header is read, so a failing query leaves an empty
            // list here and not a tab unknown to fieldTabs.
            fieldTabs[n] = tab;
            fieldLists[n] = list;
            query.clearText();
            query.setText(sheets::headerStatement(format, workbookPath.toStdString(), sheetName.toStdString()));
            query.open();
            for (const sheets::Field &f : query.fields())
                addField(list, QString::fromStdString(f.name));
        }
        if (fieldTabWidget->count() > 0)
            fieldTabWidget->setCurrentIndex(0);
    });
}

// ---------------------------------------------------------------- ticking all or none

void HMergePage::setAllTicks(bool ticked)
{
    // Without tabs currentWidget() is null, and the next statement would dereference it.
    if (fieldTabWidget->count() == 0)
        return;
    // Only the tab in front is changed. Its "hint" is the index into fieldLists; the index is
    // checked before use, and a null list is passed over.
    const int tab = parseInteger(fieldTabWidget->currentWidget()->property(kHint).toString());
    checkListIndex(tab, fieldLists.size());
    if (QListWidget *list = fieldLists[tab])
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void HMergePage::tickAllFields()
{
    guarded(mainWindow_, [&] { setAllTicks(true); });
}

void HMergePage::untickAllFields()
{
    guarded(mainWindow_, [&] { setAllTicks(false); });
}

// ---------------------------------------------------------------- ② the common field

void HMergePage::showCommonFieldStep()
{
    joinStepPages->setActivePage(commonFieldPage);
    joinStepPages->show();
    // The third step starts disabled and is enabled by passing through this one, since a join
    // needs the common field entered here.
    buildJoinButton->setEnabled(true);
}

void HMergePage::countSharedFieldNames()
{
    guarded(mainWindow_, [&] {
        nameCountItems->clear();
        const QList<NameCount> counts = countFieldNames(currentChoices(false));
        // The combo box takes each distinct name with its count as item data, while the memo below
        // gets only the names counted more than once, followed by the closing line.
        for (const NameCount &c : counts)
            nameCountItems->addItem(c.name, QString::number(c.count));
        for (const QString &line : countLines(counts))
            nameCountsText->appendPlainText(line);
        nameCountsText->show();
    });
}

// ---------------------------------------------------------------- ③ building the join

void HMergePage::buildJoinStatement()
{
    guarded(mainWindow_, [&] {
        matchedJoinButton->setEnabled(true);
        joinStepPages->show();
        joinStepPages->setActivePage(testResultPage);
        analysisText->clear();
        join.fields.clear();
        const QString format = QString::fromLatin1(context_.workbookFormat());
        const QString commonText = commonFieldBox->text();
        if (commonText.isEmpty()) {
            showWarning(texts::kCommonFieldMissing, kInfoCaption, mainWindow_);
            return;
        }
        // This comes before the key settings and the statement are replaced: if the node of a
        // participating worksheet is gone, the exception leaves those as they were.
        const QList<SheetChoice> choices = currentChoices(true);
        // The match mode, key name and worksheets are remembered together with the statement. The
        // check for repeated keys after a run then uses what the join was built with, even if the
        // box or the ticks have changed since.
        joinKeyMatch_ = looseKeysBox->isChecked() ? KeyMatch::Loose : KeyMatch::Exact;
        joinKeyField_ = commonFieldName(commonText);
        joinSheets_ = keySheetsOf(choices);
        const JoinBuild build = buildJoin(choices, commonText, format, joinKeyMatch_);
        join.fields = build.texts.fields;
        join.tables = build.texts.tables;
        join.condition = build.texts.condition;
        join.aliases = build.texts.aliases;
        join.sql = build.texts.sql;
        for (const QString &line : build.analysis)
            analysisText->appendPlainText(line);
        analysisText->moveCursor(QTextCursor::Start); // the list of worksheets first
        // Whether the outer variant is offered depends on this build, so the button may disappear
        // again when another choice of worksheets is built.
        outerJoinButton->setVisible(build.offersOuterJoin());
        // Enabled again at every complete build, so that the outer variant can
        // be run again (its own press disables it).
        outerJoinButton->setEnabled(true);
    });
}

// ---------------------------------------------------------------- the three variants

bool HMergePage::openAndShow(const QString &statement, Variant variant)
{
    // Opens the statement and reports whether that worked, so that callers look for repeated keys
    // only after a result is shown. A std::exception becomes a warning here: the outer variant
    // shows the exception's own text, the other two a fixed message pointing to the choice of
    // headers.
    try {
        results_.openStatement(statement.toStdString());
    } catch (const std::exception &e) {
        showWarning(variant == Variant::Outer ? QString::fromUtf8(e.what()) : kRunError, kInfoCaption, mainWindow_);
        return false;
    }
    results_.showOpened(variant != Variant::Matched);
    return true;
}

// Keeps the worksheets that take part, in tab order. The choices must come from
// currentChoices(true), or the workbook paths needed by the counting statements are empty.
QList<KeySheet> HMergePage::keySheetsOf(const QList<SheetChoice> &choices) const
{
    QList<KeySheet> sheets;
    for (const SheetChoice &c : choices)
        if (c.takesPart())
            sheets.append(KeySheet{c.tab, c.sheetName, c.workbookPath});
    return sheets;
}

// Counts the keys of each worksheet with queries of its own and warns if duplicateKeyWarning()
// returns a text; an empty text means there is nothing to report. The lambda runs each counting
// statement on the context's connection, so countKeys() needs no access to it.
void HMergePage::warnAboutRepeatedKeys(const QList<KeySheet> &sheets, const QString &keyField, KeyMatch match)
{
    sheets::Engine &engine = context_.connection.engine();
    const QString format = QString::fromLatin1(context_.workbookFormat());
    const QString warning = duplicateKeyWarning(
        countKeys(sheets, keyField, format, match, [&](const std::string &sql) { return engine.run(sql); }), keyField);
    if (!warning.isEmpty())
        showWarning(warning, kInfoCaption, mainWindow_);
}

void HMergePage::showMatchedJoin()
{
    guarded(mainWindow_, [&] {
        // The guard lives until the lambda ends, so it spans both the join and the counting of
        // keys after it. The join is the one stored by the last build, not one made from the
        // current ticks.
        WaitGuard waiting(context_.waitIndicator);
        if (openAndShow(join.sql, Variant::Matched))
            warnAboutRepeatedKeys(joinSheets_, joinKeyField_, joinKeyMatch_);
    });
}

void HMergePage::showAllFieldsJoin()
{
    guarded(mainWindow_, [&] {
        WaitGuard waiting(context_.waitIndicator);
        // The statement is made afresh from the tables, condition and aliases of the last build.
        // The ticked fields are not passed on, as this variant shows them all.
        JoinTexts texts;
        texts.tables = join.tables;
        texts.condition = join.condition;
        texts.aliases = join.aliases;
        if (openAndShow(allFieldsSql(texts), Variant::AllFields))
            warnAboutRepeatedKeys(joinSheets_, joinKeyField_, joinKeyMatch_);
    });
}

void HMergePage::showOuterJoin()
{
    guarded(mainWindow_, [&] {
        outerJoinButton->setEnabled(false);
        const QString format = QString::fromLatin1(context_.workbookFormat());
        WaitGuard waiting(context_.waitIndicator);
        // The aliases of the last build tell which two tabs are joined. An empty result means
        // there is no such pair, and the handler ends with a warning before any tree node is
        // looked up.
        const auto tabs = outerTableTabs(join.aliases);
        if (!tabs) {
            showWarning(kOuterNeedsTwo, kInfoCaption, mainWindow_);
            return;
        }
        const QString commonText = commonFieldBox->text();
        // Gathers one side of the outer join from its tab. The ticks are read at this moment, so a
        // field ticked after the last build counts here, unlike in the matched join, which runs
        // its stored statement.
        auto tableOf = [&](int tab) {
            checkListIndex(tab, fieldLists.size());
            const QListWidget *list = fieldLists[tab];
            const QTreeWidgetItem *node = sheetNodeOfTab(tab);
            return outerTableOf(SheetChoice{tab, node->text(0), node->parent()->text(0), fieldsOf(list)});
        };
        const OuterTable first = tableOf(tabs->first);
        const OuterTable second = tableOf(tabs->second);
        JoinTexts texts;
        texts.tables = join.tables;
        texts.condition = join.condition;
        const QString statement = outerJoinSql(texts, first, second, commonText, format, joinKeyMatch_);
        // Logged before the run, so the statement is kept even when opening it fails.
        outerStatementLog->appendPlainText(statement);
        // Only the two worksheets of this statement are checked for repeated keys, so the list is
        // built here instead of using joinSheets_.
        if (openAndShow(statement, Variant::Outer))
            warnAboutRepeatedKeys({KeySheet{first.tab, first.sheetName, first.workbookPath},
                                   KeySheet{second.tab, second.sheetName, second.workbookPath}},
                                  commonText, joinKeyMatch_);
    });
}

// ---------------------------------------------------------------- the match report

void HMergePage::showMatchReport()
{
    guarded(mainWindow_, [&] {
        const QString keyField = commonFieldName(commonFieldBox->text());
        if (keyField.isEmpty()) {
            showWarning(texts::kCommonFieldMissing, kInfoCaption, mainWindow_);
            return;
        }
        // Every collected worksheet, whether or not its fields are ticked.
        QList<KeySheet> sheets;
        // All the worksheets are checked before the first query is run. The first one lacking the
        // key field ends the report with a warning that lists the fields it does have.
        for (int n = 0; n < fieldLists.size(); ++n) {
            const QListWidget *list = fieldLists[n];
            if (list == nullptr)
                continue;
            const QTreeWidgetItem *node = sheetNodeOfTab(n);
            QStringList names;
            for (const FieldChoice &f : fieldsOf(list))
                names.append(f.name);
            // Case is ignored, as in the counting of names: a key "id" is found in a worksheet
            // whose header says "ID".
            const bool hasKey = std::any_of(names.begin(), names.end(), [&](const QString &name) {
                return name.compare(keyField, Qt::CaseInsensitive) == 0;
            });
            if (!hasKey) {
                showWarning(texts::kKeyFieldNotInSheet.arg(tabCaption(n), keyField, names.join(QLatin1Char(','))),
                            kInfoCaption, mainWindow_);
                return;
            }
            sheets.append(KeySheet{n, tabCaption(n), node->parent()->text(0)});
        }
        // Keys are compared between worksheets, so a single one gives nothing to report.
        if (sheets.size() < 2) {
            showWarning(texts::kReportNeedsTwo, kInfoCaption, mainWindow_);
            return;
        }
        // Taken from the box and not from joinKeyMatch_, because the report can be run without
        // building a join first.
        const KeyMatch match = looseKeysBox->isChecked() ? KeyMatch::Loose : KeyMatch::Exact;
        const QString format = QString::fromLatin1(context_.workbookFormat());
        WaitGuard waiting(context_.waitIndicator);
        sheets::Engine &engine = context_.connection.engine();
        const QList<SheetKeys> counts =
            countKeys(sheets, keyField, format, match, [&](const std::string &sql) { return engine.run(sql); });
        auto report = matchReport(counts, keyField);
        // An empty report is good news, so it is told as a message and the result shown before
        // stays in place.
        if (report->rowCount() == 0) {
            showWarning(kEveryKeyMatches, kInfoCaption, mainWindow_);
            return;
        }
        // The report is put together in memory, so no single statement stands for it. The counting
        // statements, made with the same arguments as the counts, are joined to form its text: for
        // two worksheets the title, then "first; second".
        QStringList statements;
        for (const KeySheet &sheet : sheets)
            statements.append(keyCountSql(sheet, keyField, format, match));
        // std::move gives the report away, so it must not be used after this call; that is why its
        // row count is checked earlier.
        results_.openPrepared(
            (texts::kMatchReport + QLatin1String(": ") + statements.join(QStringLiteral("; "))).toStdString(),
            std::move(report));
        results_.showOpened(true);
        // The words of "情况" in full.
        results_.fitLastColumn();
    });
}

} // namespace tabrix::hmerge
