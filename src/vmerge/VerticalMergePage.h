#pragma once
// The vertical-merge mode, the content of the page verticalModePage: the two method buttons
// "规则表头合并" and "不规则表头合并" (one exclusive group, the first down at
// start) over the inner page control verticalMergePages, whose pages carry no tabs:
//   regularTab  regular headers: one union query (RegularMergePage)
//   irregularTab  irregular headers: data regions copied under one another
//                       (IrregularMergePage)

#include <QObject>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace tabrix {
class GradientButton;
class PageControl;
struct MainContext;
class ResultDisplay;
} // namespace tabrix

namespace tabrix::vmerge {

class IrregularMergePage;
class RegularMergePage;

class VerticalMergePage : public QObject {
    Q_OBJECT
public:
    // Builds the page's content inside `verticalModePage`. `results` is the result grid's
    // page, `mainWindow` the parent of message boxes.
    VerticalMergePage(MainContext &context, ResultDisplay &results, QWidget *verticalModePage, QWidget *mainWindow);

    PageControl *pageControl() const { return verticalMergePages; }
    QAbstractButton *regularButton() const;
    QAbstractButton *irregularButton() const;
    RegularMergePage *regular() const { return regular_; }
    IrregularMergePage *irregular() const { return irregular_; }

    GradientButton *regularMergeButton = nullptr;   // "规则表头合并"
    GradientButton *irregularMergeButton = nullptr; // "不规则表头合并"
    PageControl *verticalMergePages = nullptr;
    QWidget *regularTab = nullptr;
    QWidget *irregularTab = nullptr;

private:
    QButtonGroup *methods_ = nullptr;
    RegularMergePage *regular_ = nullptr;
    IrregularMergePage *irregular_ = nullptr;
};

} // namespace tabrix::vmerge
