/*
 * Lets the user tick the values of one column and turns the ticks into a ColumnFilter.
 * ValueCheckModel keeps a tick for each value of the column and a separate list of those that
 * match the search, so narrowing the list changes no tick. setChoices loads a column and has to
 * come before the popup is used for it. Mouse, keyboard and callers all change ticks through
 * setLineChecked, and accept closes the popup before it emits applied.
 */
#include "grid/FilterPopup.h"

#include "grid/GridStyle.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace tabrix::grid {

// The values with their ticks; line 0 is "(全选)", the others the values that
// match the search text.
class ValueCheckModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(FilterChoices choices)
    {
        beginResetModel();
        choices_ = std::move(choices);
        // Values that came without a tick start ticked, and surplus ticks are dropped, so both
        // lists can share one index.
        choices_.ticked.resize(choices_.keys.size(), 1);
        // rawText only compares sizes, so without this a new column with as many values as the old
        // one would show the old texts.
        texts_.clear();
        search_.clear();
        refilter();
        endResetModel();
    }

    void setSearch(const QString &text)
    {
        beginResetModel();
        search_ = text.trimmed();
        refilter();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(shown_.size()) + 1;
    }

    // A value's text, asked once and kept while the popup shows this column.
    const QString &rawText(size_t entry) const
    {
        if (texts_.size() != choices_.keys.size())
            texts_.assign(choices_.keys.size(), std::nullopt);
        std::optional<QString> &t = texts_[entry];
        // Without a text function the value counts as blank.
        if (!t)
            t = choices_.text ? choices_.text(choices_.keys[entry].key) : QString();
        return *t;
    }

    QString valueText(size_t entry) const
    {
        // The search looks at this text too, so a blank value can be found by its label.
        const QString &t = rawText(entry);
        return t.isEmpty() ? QStringLiteral("(空白)") : t;
    }

    bool isBlank(size_t entry) const { return rawText(entry).isEmpty(); }

    QString text(int line) const { return line == 0 ? QStringLiteral("(全选)") : valueText(shown_[size_t(line - 1)]); }

    Qt::CheckState state(int line) const
    {
        if (line > 0)
            return choices_.ticked[shown_[size_t(line - 1)]] ? Qt::Checked : Qt::Unchecked;
        size_t on = 0;
        for (size_t i : shown_)
            on += choices_.ticked[i] ? 1 : 0;
        return on == 0 ? Qt::Unchecked : on == shown_.size() ? Qt::Checked : Qt::PartiallyChecked;
    }

    void setChecked(int line, bool checked)
    {
        if (line < 0 || line >= rowCount())
            return;
        if (line == 0) {
            // Values hidden by the search keep their ticks.
            for (size_t i : shown_)
                choices_.ticked[i] = checked;
        } else {
            choices_.ticked[shown_[size_t(line - 1)]] = checked;
        }
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row());
        if (role == Qt::CheckStateRole)
            return state(index.row());
        if (role == Qt::ForegroundRole && index.row() > 0 && isBlank(shown_[size_t(index.row() - 1)]))
            return QColor(style::kHintText);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The lines are not user-checkable, so the view never toggles a tick by itself and the
        // popup's handlers do it once.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    bool anyChecked() const
    {
        // Counts the values hidden by the search as well.
        return std::any_of(choices_.ticked.begin(), choices_.ticked.end(), [](char c) { return c != 0; });
    }

    ColumnFilter chosen() const
    {
        ColumnFilter f;
        const size_t ticked =
            size_t(std::count_if(choices_.ticked.begin(), choices_.ticked.end(), [](char c) { return c != 0; }));
        // With everything ticked, or no values at all, the filter stays as constructed, without
        // values.
        if (ticked == choices_.keys.size() || !choices_.value)
            return f;
        // The shorter list: the ticked values, or all but the unticked ones.
        f.exclude = ticked > choices_.keys.size() - ticked;
        for (size_t i = 0; i < choices_.keys.size(); ++i) {
            // True for ticked values in an including list and for unticked ones in an excluding
            // list.
            if ((choices_.ticked[i] != 0) != f.exclude)
                f.values.push_back(choices_.value(choices_.keys[i].key));
        }
        return f;
    }

private:
    void refilter()
    {
        shown_.clear();
        shown_.reserve(choices_.keys.size());
        for (size_t i = 0; i < choices_.keys.size(); ++i) {
            // An empty search is tested first, so opening a column asks for no texts here; a
            // search asks for the text of each value once.
            if (search_.isEmpty() || valueText(i).contains(search_, Qt::CaseInsensitive))
                shown_.push_back(i);
        }
    }

    FilterChoices choices_;
    // Mutable because the const readers fill it on first use.
    mutable std::vector<std::optional<QString>> texts_;
    // Positions in choices_.keys; the entry at n is shown on line n + 1.
    std::vector<size_t> shown_;
    QString search_;
};

FilterPopup::FilterPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("FilterPopup"));
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral("#FilterPopup { background: #F8FBFE; border: 1px solid #82C2E6; }"
                                 "QListView { border: 1px solid #D5E4EE; background: white; }"
                                 "QListView::item { min-height: 20px; }"
                                 "QLineEdit { border: 1px solid #D5E4EE; padding: 2px 4px; background: white; }"
                                 "QPushButton { color: #005F8C; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #FFFFFF, stop:1 #C8DFF9);"
                                 "  border: 1px solid #82C2E6; border-radius: 2px; padding: 3px 14px; }"
                                 "QPushButton:hover { border-color: #0080C0; }"
                                 "QPushButton:disabled { color: #9FB6C6; }"));
    values_ = new ValueCheckModel(this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("搜索"));
    search_->setClearButtonEnabled(true);
    list_ = new QListView(this);
    list_->setModel(values_);
    // Lets the view measure one line instead of all of them, which matters for columns with many
    // values.
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(230, 300);

    // Narrow the list once the typing pauses, not at every key.
    auto *typing = new QTimer(this);
    typing->setSingleShot(true);
    typing->setInterval(180);
    // Each change restarts the 180 milliseconds, so the list is narrowed once after the last key.
    connect(search_, &QLineEdit::textChanged, typing, qOverload<>(&QTimer::start));
    connect(typing, &QTimer::timeout, this, [this] { values_->setSearch(search_->text()); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        // A click anywhere on a line ticks or unticks it.
        setLineChecked(index.row(), values_->state(index.row()) != Qt::Checked);
    });
    list_->installEventFilter(this);
    // Model resets do not emit dataChanged, so setChoices sets the button itself.
    connect(values_, &QAbstractItemModel::dataChanged, this, [this] { ok_->setEnabled(values_->anyChecked()); });
    connect(ok_, &QPushButton::clicked, this, &FilterPopup::accept);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

FilterPopup::~FilterPopup() = default;

bool FilterPopup::eventFilter(QObject *watched, QEvent *event)
{
    // Space ticks or unticks the current line; Enter applies.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && list_->currentIndex().isValid()) {
            const int line = list_->currentIndex().row();
            setLineChecked(line, values_->state(line) != Qt::Checked);
            // Reported as handled, so the list does not act on the same key.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void FilterPopup::setChoices(int column, FilterChoices choices)
{
    column_ = column;
    values_->reset(std::move(choices));
    // The model's search is already empty after the reset; blocking the signal avoids starting the
    // timer for nothing.
    const QSignalBlocker quiet(search_);
    search_->clear();
    ok_->setEnabled(values_->anyChecked());
}

int FilterPopup::lineCount() const
{
    return values_->rowCount();
}

QString FilterPopup::lineText(int line) const
{
    return values_->text(line);
}

Qt::CheckState FilterPopup::lineState(int line) const
{
    return values_->state(line);
}

void FilterPopup::setLineChecked(int line, bool checked)
{
    values_->setChecked(line, checked);
}

void FilterPopup::setSearchText(const QString &text)
{
    const QSignalBlocker quiet(search_);
    search_->setText(text);
    // Applied at once, since the blocked signal does not start the timer.
    values_->setSearch(text);
}

ColumnFilter FilterPopup::chosenFilter() const
{
    return values_->chosen();
}

void FilterPopup::accept()
{
    // Enter in the list gets here even while the button is disabled. With nothing ticked the value
    // list would be empty, just as it is with everything ticked.
    if (!values_->anyChecked())
        return;
    // Taken before closing, so the receiver gets the ticks as they were at the click and runs with
    // the popup already closed.
    const ColumnFilter filter = chosenFilter();
    close();
    emit applied(column_, filter);
}

} // namespace tabrix::grid
