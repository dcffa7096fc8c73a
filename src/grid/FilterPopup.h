#pragma once
// The drop-down of a header's filter button: the column's values (among the
// records the other filters let through) to tick, "(空白)" for blanks, a
// "(全选)" line, a search box that narrows the list, and OK / cancel. OK with
// every value ticked removes the column's filter.

#include "grid/core/GridData.h"

#include <QFrame>

#include <functional>

class QLineEdit;
class QListView;
class QPushButton;

namespace tabrix::grid {

class ValueCheckModel;

// What the popup offers for one column: its values by key, in order, whether
// each is ticked, and how to show and name a key (asked only for the lines
// shown, so that a column of a million values opens at once).
struct FilterChoices {
    std::vector<DistinctKey> keys;
    std::vector<char> ticked;                  // per entry of keys
    std::function<QString(uint32_t key)> text; // empty for blanks
    std::function<FilterValue(uint32_t key)> value;
};

class FilterPopup : public QFrame {
    Q_OBJECT
public:
    explicit FilterPopup(QWidget *parent = nullptr);
    ~FilterPopup() override;

    // Fills the list for `column`.
    void setChoices(int column, FilterChoices choices);
    int column() const { return column_; }

    // The list as shown: line 0 is "(全选)", then "(空白)" when there are blanks, then the values.
    int lineCount() const;
    QString lineText(int line) const;
    Qt::CheckState lineState(int line) const;
    void setLineChecked(int line, bool checked);
    void setSearchText(const QString &text);

    // The filter OK would apply: empty when every value is ticked; otherwise
    // the ticked values, or "all but" the unticked ones when they are fewer.
    ColumnFilter chosenFilter() const;
    QPushButton *okButton() const { return ok_; }

    // Applies the ticked values (OK).
    void accept();

signals:
    void applied(int column, tabrix::grid::ColumnFilter filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int column_ = -1;
    ValueCheckModel *values_ = nullptr;
    QLineEdit *search_ = nullptr;
    QListView *list_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

} // namespace tabrix::grid
