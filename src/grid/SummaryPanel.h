#pragma once
// The summary panel summaryPanel: the summary rows of the numeric columns in
// six parallel lists (five shown side by side as one table, the column
// positions hidden), the tinted overlay that covers them while a row is
// edited, and the field edit panel above it. The five lists scroll together.
// The panel reports clicks and double clicks in the lists; ResultPage handles them.

#include "grid/FloatingPanel.h"

#include <QStringList>

class QLabel;
class QListWidget;

namespace tabrix::grid {

class FieldEditPanel;

// The six lists whose items at index i together form summary row i.
struct SummaryLists {
    QListWidget *fieldNameList = nullptr; // field name
    QListWidget *kindList = nullptr;      // summary kind text ("累计")
    QListWidget *decimalsList = nullptr;  // decimal places ("2")
    QListWidget *positionList = nullptr;  // column position in the view (hidden)
    QListWidget *currencyList = nullptr;  // currency symbol ("￥")
    QListWidget *alignmentList = nullptr; // cell alignment text ("右")

    // The six in the order rows are written and emptied.
    QList<QListWidget *> all() const;
    // Empties the six lists, in order.
    void clear() const;
    // Appends one row: one item to each list, in order.
    void appendRow(const QString &field, const QString &sumType, const QString &decimals, const QString &position,
                   const QString &currency, const QString &alignment) const;
    int rowCount() const;
    // The six texts of row i.
    QStringList row(int i) const;
    // Selects row i in the six lists, in order; -1 clears the selection in all six.
    void select(int i) const;
    // The selected row's item text of `list`; empty when it has no selected item.
    static QString selectedText(const QListWidget *list);
};

class SummaryPanel : public FloatingPanel {
    Q_OBJECT
public:
    explicit SummaryPanel(QWidget *parent);

    const SummaryLists &lists() const { return lists_; }
    QWidget *overlay() const { return overlay_; }
    FieldEditPanel *fieldEdit() const { return fieldEdit_; }

    static constexpr int kItemHeight = 16;

signals:
    // The user selected a row in one of the five visible lists (mouse or keys).
    void listClicked(QListWidget *list);
    // A double click anywhere in one of the five visible lists, also below its items.
    void listDoubleClicked(QListWidget *list);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QListWidget *> visibleLists() const;

    SummaryLists lists_;
    QWidget *overlay_ = nullptr;
    FieldEditPanel *fieldEdit_ = nullptr;
    bool scrolling_ = false;
};

} // namespace tabrix::grid
