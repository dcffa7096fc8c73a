/*
 * Paints record cells and runs the line edit that changes them, taking texts and alignment from
 * the model's roles. For an edit Qt creates the editor, fills it through setEditorData(), places
 * it over the cell and at the end calls setModelData(), which hands a changed text to the model's
 * setCellText() inside guarded().
 */
#include "grid/GridDelegate.h"

#include "common/Messages.h"
#include "grid/GridStyle.h"
#include "grid/ResultGridModel.h"

#include <QLineEdit>
#include <QPainter>

namespace tabrix::grid {

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool current = option.state & QStyle::State_HasFocus;
    // Focus is tested before selection: a current cell is often selected too and would otherwise
    // lose its tint.
    painter->fillRect(r, current ? style::kCurrentRow : selected ? style::kSelect : QColor(Qt::white));
    if (index.column() == ResultGridModel::kIndentColumn)
        return; // the indent in front of grouped records stays blank

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        // The extra pixel at the right and bottom belongs to the grid lines drawn below.
        const QRect textRect = r.adjusted(style::kCellPadding, 0, -style::kCellPadding - 1, -1);
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        painter->drawText(textRect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    }
    // Only the right and bottom edges are drawn; the neighbours supply the other two, so no line
    // is doubled.
    painter->setPen(style::kGridLine);
    painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

QSize GridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Has to equal GridView::rowHeight(), which computes row positions from the same constant.
    s.setHeight(style::kRowHeight);
    s.setWidth(s.width() + 2 * style::kCellPadding);
    return s;
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    editor->setStyleSheet(
        QStringLiteral("QLineEdit { background: white; border: 1px solid #0080C0; padding: 0 3px; }"));
    return editor;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Qt may call this again when the cell's data changes during editing. Typing sets the
        // modified flag, so typed text is kept; setText() clears it.
        if (!line->isModified())
            line->setText(index.data(Qt::EditRole).toString());
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    auto *gridModel = qobject_cast<ResultGridModel *>(model);
    if (line == nullptr || gridModel == nullptr)
        return;
    if (line->text() == index.data(Qt::EditRole).toString())
        return; // nothing changed: the value stays as it is, also its type
    // Position and text are read out first, so the call needs neither the index nor the editor
    // while the model changes.
    const int row = index.row();
    const int column = ResultGridModel::dataColumn(index.column());
    const QString text = line->text();
    guarded(editor->window(), [&] { gridModel->setCellText(row, column, text); });
}

void GridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Leaves the cell's right and bottom grid lines uncovered.
    editor->setGeometry(option.rect.adjusted(0, 0, -1, -1));
}

} // namespace tabrix::grid
