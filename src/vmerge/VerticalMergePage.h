#pragma once
// The vertical-merge mode, the content of the page tsZx: the two method buttons
// "规则表头合并" and "不规则表头合并" (one exclusive group, the first down at
// start) over the inner page control rzpg_ver_hb, whose pages carry no tabs:
//   rztbs_ver_hb_Tab_1  regular headers: one union query (RegularMergePage)
//   rztbs_ver_hb_Tab_2  irregular headers: data regions copied under one another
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
    // Builds the page's content inside `tsZx`. `results` is the result grid's
    // page, `mainWindow` the parent of message boxes.
    VerticalMergePage(MainContext &context, ResultDisplay &results, QWidget *tsZx, QWidget *mainWindow);

    PageControl *pageControl() const { return rzpg_ver_hb; }
    QWidget *page1() const { return rztbs_ver_hb_Tab_1; }
    QWidget *page2() const { return rztbs_ver_hb_Tab_2; }
    QAbstractButton *regularButton() const;
    QAbstractButton *irregularButton() const;
    RegularMergePage *regular() const { return regular_; }
    IrregularMergePage *irregular() const { return irregular_; }

    GradientButton *btn_verhb_btn2 = nullptr; // "规则表头合并"
    GradientButton *btn_ver_hbbtn3 = nullptr; // "不规则表头合并"
    PageControl *rzpg_ver_hb = nullptr;
    QWidget *rztbs_ver_hb_Tab_1 = nullptr;
    QWidget *rztbs_ver_hb_Tab_2 = nullptr;

private:
    QButtonGroup *methods_ = nullptr;
    RegularMergePage *regular_ = nullptr;
    IrregularMergePage *irregular_ = nullptr;
};

} // namespace tabrix::vmerge
