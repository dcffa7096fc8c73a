#include "hmerge/HMergePage.h"

#include "context/MainContext.h"
#include "hmerge/HMergeTexts.h"
#include "widgets/Anchors.h"
#include "widgets/GradientButton.h"
#include "widgets/PageControl.h"
#include "widgets/Theme.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace tabrix::hmerge {

const QString HMergePage::kRunError = QStringLiteral("出现错误!请检查您否做好了第一步表头的选择设置!");
const QString HMergePage::kOuterNeedsTwo =
    QStringLiteral("加显表1而表2无的数据需要两个参与合并的表,请重新按\"③设置生成结果\"后再试!");

namespace {

// The gap between the bottom of the two page controls and the bottom of the page.
constexpr int kBottomMargin = 25;

// Every text role, while enabled only: a disabled control's text stays grey.
void setTextColor(QWidget *w, const QColor &color)
{
    theme::setTextColor(w, color, {QPalette::WindowText, QPalette::ButtonText, QPalette::Text},
                        theme::TextStates::Enabled);
}

template <typename W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// A flat speed button: its caption on the page's background, framed under the
// mouse and while down; `framed` buttons (the steps) always show their frame.
QPushButton *speedButton(const char *name, const QString &caption, QWidget *parent, bool framed = false)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setFlat(true);
    b->setFont(theme::interfaceFont(12, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; text-align: left; padding: 2px 8px; border-radius: 3px;"
                                    " border: 1px solid %2; background: %3; }"
                                    " QPushButton:hover { border-color: %4; background: #FFFFFF; }"
                                    " QPushButton:checked, QPushButton:pressed { border-color: %5; background: %6; }"
                                    " QPushButton:disabled { color: #98A8B2; }")
                         .arg(theme::kDarkBlueText.name(),
                              framed ? theme::kPanelBorder.name() : QStringLiteral("transparent"),
                              framed ? theme::kPanelBackground.name() : QStringLiteral("transparent"),
                              theme::kPanelBorder.name(), theme::kFrameBlue.name(), theme::kPanelTitleEnd.name()));
    return b;
}

// The header strip at the top of a step page.
QLabel *headerPanel(const char *name, const QString &caption, QWidget *parent)
{
    auto *h = named(new QLabel(caption, parent), name);
    h->setFixedHeight(24);
    h->setFont(theme::interfaceFont(12, true));
    h->setStyleSheet(
        QStringLiteral("QLabel { color: %1; border-bottom: 1px solid %2;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 %3); }")
            .arg(theme::kDarkBlueText.name(), theme::kPanelBorder.name(), theme::kPanelTitleEnd.name()));
    return h;
}

QPlainTextEdit *memo(const char *name, QWidget *parent, bool readOnly)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    m->setReadOnly(readOnly);
    m->setFont(theme::interfaceFont(12));
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return m;
}

} // namespace

HMergePage::HMergePage(MainContext &context, QWidget *page, ResultDisplay &results, QWidget *mainWindow)
    : QObject(page), context_(context), results_(results), mainWindow_(mainWindow)
{
    buildLeftColumn(page);
    buildStepPages(page);
    mmoTest = named(new QPlainTextEdit(mainWindow), "mmoTest");
    mmoTest->setPlainText(QStringLiteral("mmoTest"));
    mmoTest->hide();
    context_.numericFormatChoice = this;
    connectHandlers();
}

bool HMergePage::numericFormatsChosen() const
{
    return rzchckbx_format->isChecked();
}

void HMergePage::chooseNumericFormats(bool chosen)
{
    rzchckbx_format->setChecked(chosen);
}

void HMergePage::buildLeftColumn(QWidget *page)
{
    lbl_hov_memo = named(new QLabel(texts::kPageMemo, page), "lbl_hov_memo");
    lbl_hov_memo->setGeometry(8, 18, 744, 24);
    lbl_hov_memo->setFont(theme::interfaceFont(13, true));
    setTextColor(lbl_hov_memo, theme::kDarkBlueText);

    rzpg_fields = named(new QTabWidget(page), "rzpg_fields");
    rzpg_fields->setGeometry(8, 56, 265, 423);
    rzpg_fields->setDocumentMode(false);
    rzpg_fields->setUsesScrollButtons(true);
    rzpg_fields->setElideMode(Qt::ElideNone);
    rzpg_fields->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    rzpg_fields->setFont(theme::interfaceFont(12));
    anchorBottom(rzpg_fields, kBottomMargin);

    // The step buttons between the two page controls, one group.
    btn_get_sheet_field = speedButton("btn_get_sheet_field", QStringLiteral("①取选中表表头"), page, true);
    btn_set_public_field = speedButton("btn_set_public_field", QStringLiteral("②设置共有字段"), page, true);
    btn_Enter = speedButton("btn_Enter", QStringLiteral("③设置生成结果"), page, true);
    stepGroup = new QButtonGroup(this);
    stepGroup->setExclusive(true);
    int top = 96;
    for (QPushButton *b : {btn_get_sheet_field, btn_set_public_field, btn_Enter}) {
        b->setCheckable(true);
        b->setGeometry(290, top, 156, 32);
        stepGroup->addButton(b);
        top += 44;
    }
    btn_set_public_field->setEnabled(false);
    btn_Enter->setEnabled(false);

    // "< 全选" and "< 全清" below them, pointing at the field tabs.
    btn_all_select = named(new GradientButton(QStringLiteral("< 全选"), page), "btn_all_select");
    btn_all_select->setGeometry(290, 268, 105, 33);
    btn_all_clear = named(new GradientButton(QStringLiteral("< 全清"), page), "btn_all_clear");
    btn_all_clear->setGeometry(290, 310, 105, 33);
}

void HMergePage::buildStepPages(QWidget *page)
{
    rzpg_fenxi = new PageControl(QStringLiteral("rzpg_fenxi"), page);
    rzpg_fenxi->setGeometry(462, 56, 289, 425);
    rzpg_fenxi->setStyleSheet(QStringLiteral("#rzpg_fenxi { border: 1px solid %1; }").arg(theme::kPanelBorder.name()));
    anchorBottom(rzpg_fenxi, kBottomMargin);

    // ① "选择表头": the usage text.
    rztbsht_public_select_field_1 =
        rzpg_fenxi->addPage(QStringLiteral("rztbsht_public_select_field_1"), QStringLiteral("选择表头"));
    {
        auto *layout = new QVBoxLayout(rztbsht_public_select_field_1);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(
            headerPanel("rzpnl_select_head", QStringLiteral(" 选择设置表头"), rztbsht_public_select_field_1));
        edt_select_field1 = memo("edt_select_field1", rztbsht_public_select_field_1, true);
        edt_select_field1->setPlainText(texts::kUsage.join(QLatin1Char('\n')));
        setTextColor(edt_select_field1, theme::kDarkBlueText);
        layout->addWidget(edt_select_field1);
    }

    // ② "共有字段": the common field, its hint and the name count.
    rztbsht_public_field_set =
        rzpg_fenxi->addPage(QStringLiteral("rztbsht_public_field_set"), QStringLiteral("共有字段"));
    {
        QWidget *p = rztbsht_public_field_set;
        auto *layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(headerPanel("rzpnl_public_head", QStringLiteral("  设置共用字段"), p));
        auto *body = new QVBoxLayout;
        body->setContentsMargins(8, 2, 8, 8);
        body->setSpacing(6);
        edt_public_field_name = named(new QLineEdit(p), "edt_public_field_name");
        edt_public_field_name->setFont(theme::interfaceFont(13));
        edt_public_field_name->setMinimumHeight(26);
        body->addWidget(edt_public_field_name);
        edt_memo = memo("edt_memo", p, true);
        edt_memo->setPlainText(texts::kCommonFieldHint);
        edt_memo->setFixedHeight(28);
        edt_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edt_memo->setFrameShape(QFrame::NoFrame);
        edt_memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        setTextColor(edt_memo, theme::kDarkBlueText);
        body->addWidget(edt_memo);
        rzchckbx_loose_keys = named(new QCheckBox(texts::kLooseKeys, p), "rzchckbx_loose_keys");
        rzchckbx_loose_keys->setFont(theme::interfaceFont(12));
        setTextColor(rzchckbx_loose_keys, theme::kDarkBlueText);
        body->addWidget(rzchckbx_loose_keys);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        btn_get_auto = speedButton("btn_get_auto", QStringLiteral("智能获取共有字段"), p, true);
        btn_get_auto->setMinimumHeight(28);
        buttons->addWidget(btn_get_auto);
        btn_match_report = speedButton("btn_match_report", texts::kMatchReport, p, true);
        btn_match_report->setMinimumHeight(28);
        btn_match_report->setToolTip(texts::kMatchReportHint);
        btn_match_report->setEnabled(false);
        buttons->addWidget(btn_match_report);
        buttons->addStretch(1);
        body->addLayout(buttons);
        mmo_count = memo("mmo_count", p, true);
        body->addWidget(mmo_count, 1);
        layout->addLayout(body, 1);
        comList = named(new QComboBox(p), "comList");
        comList->hide();
    }

    // ③ "测试结果": the analysis, the format option and the result buttons.
    rztbsht_public_test_result =
        rzpg_fenxi->addPage(QStringLiteral("rztbsht_public_test_result"), QStringLiteral("测试结果"));
    buildTestResultPage(rztbsht_public_test_result);
    rzpg_fenxi->setActivePage(rztbsht_public_test_result);
}

void HMergePage::buildTestResultPage(QWidget *p)
{
    rzpnl_kz2 = headerPanel("rzpnl_kz2", QStringLiteral(" 分析结果"), p);
    rzpnl_kz2->setGeometry(0, 0, 289, 24);
    mmo_fxjg = memo("mmo_fxjg", p, true);
    mmo_fxjg->setGeometry(4, 28, 281, 142);
    mmo_fxjg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    rzchckbx_format = named(new QCheckBox(QStringLiteral("生成数值专用格式"), p), "rzchckbx_format");
    rzchckbx_format->setGeometry(8, 176, 250, 20);
    rzchckbx_format->setFont(theme::interfaceFont(12, true));
    setTextColor(rzchckbx_format, theme::kDarkBlueText);

    edt_select_field2 = named(new QTextEdit(p), "edt_select_field2");
    edt_select_field2->setReadOnly(true);
    edt_select_field2->setGeometry(4, 200, 281, 106);
    edt_select_field2->setFont(theme::interfaceFont(12));
    edt_select_field2->setLineWrapMode(QTextEdit::NoWrap);
    edt_select_field2->setFrameShape(QFrame::NoFrame);
    edt_select_field2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edt_select_field2->setPlainText(texts::kFormatExplanation.join(QLatin1Char('\n')));
    setTextColor(edt_select_field2, QColor(0x80, 0x40, 0x00));

    btn_left_right = speedButton("btn_left_right", QStringLiteral("加显表1而表2无的数据"), p);
    btn_left_right->setToolTip(QStringLiteral("表1有表2无或是表1有而表2无的数据也将显示!"));
    btn_left_right->setGeometry(4, 312, 200, 24);
    btn_left_right->hide();
    btn_Gen = speedButton("btn_Gen", QStringLiteral("④显示生成结果"), p);
    btn_Gen->setToolTip(QStringLiteral("生成多个表都含有共用字段的数据!"));
    btn_Gen->setGeometry(4, 336, 200, 24);
    btn_all_join = speedButton("btn_all_join", QStringLiteral("显示所有表头数据"), p);
    btn_all_join->setToolTip(QStringLiteral("多个表中的所有字段数据全部显示在结果中!"));
    btn_all_join->setGeometry(4, 360, 200, 24);
}

void HMergePage::connectHandlers()
{
    connect(btn_get_sheet_field, &QPushButton::clicked, this, &HMergePage::collectSheetFields);
    connect(btn_set_public_field, &QPushButton::clicked, this, &HMergePage::showCommonFieldStep);
    connect(btn_Enter, &QPushButton::clicked, this, &HMergePage::buildJoinStatement);
    connect(btn_all_select, &QAbstractButton::clicked, this, &HMergePage::tickAllFields);
    connect(btn_all_clear, &QAbstractButton::clicked, this, &HMergePage::untickAllFields);
    connect(btn_get_auto, &QPushButton::clicked, this, &HMergePage::countSharedFieldNames);
    connect(btn_match_report, &QPushButton::clicked, this, &HMergePage::showMatchReport);
    connect(edt_public_field_name, &QLineEdit::textChanged, this,
            [this](const QString &text) { btn_match_report->setEnabled(!commonFieldName(text).isEmpty()); });
    connect(btn_Gen, &QPushButton::clicked, this, &HMergePage::showMatchedJoin);
    connect(btn_all_join, &QPushButton::clicked, this, &HMergePage::showAllFieldsJoin);
    connect(btn_left_right, &QPushButton::clicked, this, &HMergePage::showOuterJoin);
}

} // namespace tabrix::hmerge
