#include "grid/FilterPopup.h"

#include "grid/GridStyle.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include <unordered_set>

namespace tabrix::grid {

// The values with their ticks; line 0 is "(全选)", the others the values that
// match the search text.
class ValueCheckModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(std::vector<DistinctValue> values, const ColumnFilter *current)
    {
        beginResetModel();
        values_ = std::move(values);
        checked_.assign(values_.size(), 1);
        if (current != nullptr && !current->isEmpty()) {
            std::unordered_set<std::string> ticked;
            for (const FilterValue &v : current->values)
                ticked.insert(valueKey(v));
            for (size_t i = 0; i < values_.size(); ++i)
                checked_[i] = ticked.count(valueKey(values_[i].value)) > 0;
        }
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

    QString text(int line) const
    {
        if (line == 0)
            return QStringLiteral("(全选)");
        const DistinctValue &v = values_[shown_[size_t(line - 1)]];
        return v.value.isBlank() ? QStringLiteral("(空白)") : v.text;
    }

    Qt::CheckState state(int line) const
    {
        if (line > 0)
            return checked_[shown_[size_t(line - 1)]] ? Qt::Checked : Qt::Unchecked;
        size_t on = 0;
        for (size_t i : shown_)
            on += checked_[i] ? 1 : 0;
        return on == 0 ? Qt::Unchecked : on == shown_.size() ? Qt::Checked : Qt::PartiallyChecked;
    }

    void setChecked(int line, bool checked)
    {
        if (line < 0 || line >= rowCount())
            return;
        if (line == 0) {
            for (size_t i : shown_)
                checked_[i] = checked;
        } else {
            checked_[shown_[size_t(line - 1)]] = checked;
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
        if (role == Qt::ForegroundRole && index.row() > 0 && values_[shown_[size_t(index.row() - 1)]].value.isBlank())
            return QColor(style::kHintText);
        return {};
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        setChecked(index.row(), value.toInt() != Qt::Unchecked);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    bool anyChecked() const
    {
        return std::any_of(checked_.begin(), checked_.end(), [](char c) { return c != 0; });
    }

    ColumnFilter chosen() const
    {
        ColumnFilter f;
        if (std::all_of(checked_.begin(), checked_.end(), [](char c) { return c != 0; }))
            return f;
        for (size_t i = 0; i < values_.size(); ++i) {
            if (checked_[i])
                f.values.push_back(values_[i].value);
        }
        return f;
    }

private:
    void refilter()
    {
        shown_.clear();
        for (size_t i = 0; i < values_.size(); ++i) {
            const QString t = values_[i].value.isBlank() ? QStringLiteral("(空白)") : values_[i].text;
            if (search_.isEmpty() || t.contains(search_, Qt::CaseInsensitive))
                shown_.push_back(i);
        }
    }

    std::vector<DistinctValue> values_;
    std::vector<char> checked_;
    std::vector<size_t> shown_;
    QString search_;
};

FilterPopup::FilterPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("FilterPopup"));
    setFrameShape(QFrame::Box);
    setStyleSheet(QStringLiteral(
        "#FilterPopup { background: #F8FBFE; border: 1px solid #82C2E6; }"
        "QListView { border: 1px solid #D5E4EE; background: white; }"
        "QListView::item { min-height: 20px; }"
        "QLineEdit { border: 1px solid #D5E4EE; padding: 2px 4px; background: white; }"
        "QPushButton { color: #005F8C; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 #C8DFF9);"
        "  border: 1px solid #82C2E6; border-radius: 2px; padding: 3px 14px; }"
        "QPushButton:hover { border-color: #0080C0; }"
        "QPushButton:disabled { color: #9FB6C6; }"));
    values_ = new ValueCheckModel(this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("搜索"));
    search_->setClearButtonEnabled(true);
    list_ = new QListView(this);
    list_->setModel(values_);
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

    connect(search_, &QLineEdit::textChanged, this, &FilterPopup::setSearchText);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        // A click anywhere on a line ticks or unticks it.
        setLineChecked(index.row(), values_->state(index.row()) != Qt::Checked);
    });
    connect(values_, &QAbstractItemModel::dataChanged, this, [this] { ok_->setEnabled(values_->anyChecked()); });
    connect(ok_, &QPushButton::clicked, this, &FilterPopup::accept);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
}

FilterPopup::~FilterPopup() = default;

void FilterPopup::setValues(int column, std::vector<DistinctValue> values, const ColumnFilter *current)
{
    column_ = column;
    values_->reset(std::move(values), current);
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
    if (search_->text() != text)
        search_->setText(text);
    values_->setSearch(text);
}

ColumnFilter FilterPopup::chosenFilter() const
{
    return values_->chosen();
}

void FilterPopup::accept()
{
    if (!values_->anyChecked())
        return;
    const ColumnFilter filter = chosenFilter();
    close();
    emit applied(column_, filter);
}

} // namespace tabrix::grid
