#pragma once
// The field edit panel rzpnl_Field_edit of the summary panel: one summary row
// at a time, with the field name (shown only), the summary kind, the decimal
// places, the currency symbol and the cell alignment, "确定" and a close
// button. The selectors can also be typed into. The panel reports presses on
// its background (to be moved); ResultPage handles the rest.

#include "grid/core/SummaryEdit.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tabrix::grid {

class FieldEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit FieldEditPanel(QWidget *parent);

    QLineEdit *fieldNameBox = nullptr;
    QComboBox *kindBox = nullptr;
    QComboBox *decimalsBox = nullptr;
    QComboBox *currencyBox = nullptr;
    QComboBox *alignmentBox = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *closeEditButton = nullptr;

    // Puts a row's texts into the panel; each selector shows its text, with the
    // item of that text chosen, or none when no item has it.
    void showRow(const QString &field, const QString &sumType, const QString &decimals, const QString &currency,
                 const QString &alignment);
    // What "确定" applies: the items shown in the kind and alignment selectors
    // (-1 when their text is no item's), the texts of decimals and currency.
    SummaryEdit edit() const;

signals:
    // A mouse press on the panel outside its controls (any button).
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace tabrix::grid
