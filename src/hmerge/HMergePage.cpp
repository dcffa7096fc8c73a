/*
 * Builds the widgets of the join page and connects them to their handlers. The left column holds
 * the field tabs and the three step buttons; the page control on the right has one page for each
 * step. The handlers switch between these pages, fill their texts and enable the next step's
 * button, so the initial states set here decide what the user can press first. The building
 * functions must run before the signals are connected, because they create the senders. Widgets
 * are given Qt parents, which own and delete them.
 */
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

// Shown by openAndShow() when the matched or the all-fields join fails; the outer join shows the
// text of the exception instead.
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

// Sets the object name and returns the same pointer with its own type, so a widget can be created,
// named and assigned in one expression without a cast.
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
    // The border is one pixel wide in each state and merely transparent when unframed, so the
    // caption does not shift when the frame appears. The rule for checked and pressed follows the
    // one for hover because the later rule wins: a button held down under the mouse must look
    // pressed.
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
    // The fixed height keeps the strip from growing when a layout has room to spare. It matches
    // the 24 pixels given to the strip that buildTestResultPage() places by hand.
    h->setFixedHeight(24);
    h->setFont(theme::interfaceFont(12, true));
    h->setStyleSheet(
        QStringLiteral("QLabel { color: %1; border-bottom: 1px solid %2;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FFFFFF, stop:1 %3); }")
            .arg(theme::kDarkBlueText.name(), theme::kPanelBorder.name(), theme::kPanelTitleEnd.name()));
    return h;
}

// Long lines wrap at the width of the widget, so these narrow memos need no sideways scrolling.
QPlainTextEdit *memo(const char *name, QWidget *parent, bool readOnly)
{
    auto *m = named(new QPlainTextEdit(parent), name);
    m->setReadOnly(readOnly);
    m->setFont(theme::interfaceFont(12));
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return m;
}

} // namespace

// With the page widget as its QObject parent, this object is deleted together with that widget and
// must not be deleted separately.
HMergePage::HMergePage(MainContext &context, QWidget *page, ResultDisplay &results, QWidget *mainWindow)
    : QObject(page), context_(context), results_(results), mainWindow_(mainWindow)
{
    buildLeftColumn(page);
    buildStepPages(page);
    // A hidden memo that belongs to the main window, not to the page; showOuterJoin() appends its
    // statements to it.
    outerStatementLog = named(new QPlainTextEdit(mainWindow), "mmoTest");
    outerStatementLog->setPlainText(QStringLiteral("mmoTest"));
    outerStatementLog->hide();
    // Lets users of the context read and set the number format option through the two methods
    // below. Both use numericFormatsBox without a check, so this has to come after
    // buildStepPages(), which creates it.
    context_.numericFormatChoice = this;
    connectHandlers();
}

bool HMergePage::numericFormatsChosen() const
{
    // The check box itself holds the option; there is no second copy to keep in step.
    return numericFormatsBox->isChecked();
}

void HMergePage::chooseNumericFormats(bool chosen)
{
    numericFormatsBox->setChecked(chosen);
}

// Places its widgets at fixed coordinates, without a layout. The step buttons start at x = 290, to
// the right of the field tabs, which end at 8 + 265 = 273, and the page control follows at 462.
void HMergePage::buildLeftColumn(QWidget *page)
{
    usageCaption = named(new QLabel(texts::kPageMemo, page), "lbl_hov_memo");
    usageCaption->setGeometry(8, 18, 744, 24);
    usageCaption->setFont(theme::interfaceFont(13, true));
    setTextColor(usageCaption, theme::kDarkBlueText);

    fieldTabWidget = named(new QTabWidget(page), "rzpg_fields");
    fieldTabWidget->setGeometry(8, 56, 265, 423);
    fieldTabWidget->setDocumentMode(false);
    // Worksheet names are never shortened; when the tabs do not fit side by side, scroll buttons
    // appear instead.
    fieldTabWidget->setUsesScrollButtons(true);
    fieldTabWidget->setElideMode(Qt::ElideNone);
    fieldTabWidget->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    fieldTabWidget->setFont(theme::interfaceFont(12));
    anchorBottom(fieldTabWidget, kBottomMargin);

    // The step buttons between the two page controls, one group.
    collectFieldsButton = speedButton("btn_get_sheet_field", QStringLiteral("①取选中表表头"), page, true);
    commonFieldStepButton = speedButton("btn_set_public_field", QStringLiteral("②设置共有字段"), page, true);
    buildJoinButton = speedButton("btn_Enter", QStringLiteral("③设置生成结果"), page, true);
    stepGroup = new QButtonGroup(this);
    // Exclusive and checkable together make the step pressed last stay down while the others come
    // up.
    stepGroup->setExclusive(true);
    int top = 96;
    // The buttons are 32 high and 44 apart, so they stand at 96, 140 and 184. The last ends at
    // 216, above the tick buttons that begin at 268; a further step would need those moved.
    for (QPushButton *b : {collectFieldsButton, commonFieldStepButton, buildJoinButton}) {
        b->setCheckable(true);
        b->setGeometry(290, top, 156, 32);
        stepGroup->addButton(b);
        top += 44;
    }
    // The steps open in order: collectSheetFields() enables the second button, and
    // showCommonFieldStep() the third.
    commonFieldStepButton->setEnabled(false);
    buildJoinButton->setEnabled(false);

    // "< 全选" and "< 全清" below them, pointing at the field tabs.
    tickAllButton = named(new GradientButton(QStringLiteral("< 全选"), page), "btn_all_select");
    tickAllButton->setGeometry(290, 268, 105, 33);
    untickAllButton = named(new GradientButton(QStringLiteral("< 全清"), page), "btn_all_clear");
    untickAllButton->setGeometry(290, 310, 105, 33);
}

void HMergePage::buildStepPages(QWidget *page)
{
    joinStepPages = new PageControl(QStringLiteral("rzpg_fenxi"), page);
    joinStepPages->setGeometry(462, 56, 289, 425);
    // The selector by object name confines the border to the page control. A bare border rule
    // would be passed on to its child widgets too.
    joinStepPages->setStyleSheet(
        QStringLiteral("#rzpg_fenxi { border: 1px solid %1; }").arg(theme::kPanelBorder.name()));
    anchorBottom(joinStepPages, kBottomMargin);

    // ① "选择表头": the usage text.
    usagePage = joinStepPages->addPage(QStringLiteral("rztbsht_public_select_field_1"), QStringLiteral("选择表头"));
    {
        auto *layout = new QVBoxLayout(usagePage);
        // No margins here, so that the header strip runs from edge to edge of the page.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(headerPanel("rzpnl_select_head", QStringLiteral(" 选择设置表头"), usagePage));
        usageText = memo("edt_select_field1", usagePage, true);
        usageText->setPlainText(texts::kUsage.join(QLatin1Char('\n')));
        setTextColor(usageText, theme::kDarkBlueText);
        layout->addWidget(usageText);
    }

    // ② "共有字段": the common field, its hint and the name count.
    commonFieldPage = joinStepPages->addPage(QStringLiteral("rztbsht_public_field_set"), QStringLiteral("共有字段"));
    {
        QWidget *p = commonFieldPage;
        auto *layout = new QVBoxLayout(p);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(headerPanel("rzpnl_public_head", QStringLiteral("  设置共用字段"), p));
        // The inner layout carries the margins, so the controls are set in from the edges while
        // the header strip above them is not.
        auto *body = new QVBoxLayout;
        body->setContentsMargins(8, 2, 8, 8);
        body->setSpacing(6);
        commonFieldBox = named(new QLineEdit(p), "edt_public_field_name");
        commonFieldBox->setFont(theme::interfaceFont(13));
        commonFieldBox->setMinimumHeight(26);
        body->addWidget(commonFieldBox);
        // A read-only memo dressed as a label: no frame, no scroll bar and a transparent
        // background. A longer hint needs a greater fixed height, as what does not fit in 28
        // pixels is cut off.
        commonFieldHint = memo("edt_memo", p, true);
        commonFieldHint->setPlainText(texts::kCommonFieldHint);
        commonFieldHint->setFixedHeight(28);
        commonFieldHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        commonFieldHint->setFrameShape(QFrame::NoFrame);
        commonFieldHint->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        setTextColor(commonFieldHint, theme::kDarkBlueText);
        body->addWidget(commonFieldHint);
        looseKeysBox = named(new QCheckBox(texts::kLooseKeys, p), "rzchckbx_loose_keys");
        looseKeysBox->setFont(theme::interfaceFont(12));
        setTextColor(looseKeysBox, theme::kDarkBlueText);
        body->addWidget(looseKeysBox);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        countNamesButton = speedButton("btn_get_auto", QStringLiteral("智能获取共有字段"), p, true);
        countNamesButton->setMinimumHeight(28);
        buttons->addWidget(countNamesButton);
        matchReportButton = speedButton("btn_match_report", texts::kMatchReport, p, true);
        matchReportButton->setMinimumHeight(28);
        matchReportButton->setToolTip(texts::kMatchReportHint);
        // The common field starts empty, so there is no key to report on. The textChanged
        // connection in connectHandlers() takes over once the user types.
        matchReportButton->setEnabled(false);
        buttons->addWidget(matchReportButton);
        buttons->addStretch(1);
        body->addLayout(buttons);
        nameCountsText = memo("mmo_count", p, true);
        // The stretch factor gives the memo the height left over by the controls above it.
        body->addWidget(nameCountsText, 1);
        layout->addLayout(body, 1);
        // Never shown and in no layout: it only holds the names and counts that
        // countSharedFieldNames() puts in.
        nameCountItems = named(new QComboBox(p), "comList");
        nameCountItems->hide();
    }

    // ③ "测试结果": the analysis, the format option and the result buttons.
    testResultPage = joinStepPages->addPage(QStringLiteral("rztbsht_public_test_result"), QStringLiteral("测试结果"));
    buildTestResultPage(testResultPage);
    // The page of the third step is the one in front at first, until a step button brings up
    // another.
    joinStepPages->setActivePage(testResultPage);
}

// Stacks its widgets by fixed coordinates in a page 289 wide: the strip ends at 24, the analysis
// fills 28 to 170, the option 176 to 196, the explanation 200 to 306, and three buttons of 24
// follow from 312 to 384. Making one of them taller means moving those below it.
void HMergePage::buildTestResultPage(QWidget *p)
{
    analysisCaption = headerPanel("rzpnl_kz2", QStringLiteral(" 分析结果"), p);
    analysisCaption->setGeometry(0, 0, 289, 24);
    analysisText = memo("mmo_fxjg", p, true);
    analysisText->setGeometry(4, 28, 281, 142);
    analysisText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    numericFormatsBox = named(new QCheckBox(QStringLiteral("生成数值专用格式"), p), "rzchckbx_format");
    numericFormatsBox->setGeometry(8, 176, 250, 20);
    numericFormatsBox->setFont(theme::interfaceFont(12, true));
    setTextColor(numericFormatsBox, theme::kDarkBlueText);

    formatExplanation = named(new QTextEdit(p), "edt_select_field2");
    formatExplanation->setReadOnly(true);
    formatExplanation->setGeometry(4, 200, 281, 106);
    formatExplanation->setFont(theme::interfaceFont(12));
    // Lines keep their own breaks and are not wrapped, so a line wider than the box is reached by
    // scrolling sideways.
    formatExplanation->setLineWrapMode(QTextEdit::NoWrap);
    formatExplanation->setFrameShape(QFrame::NoFrame);
    formatExplanation->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    formatExplanation->setPlainText(texts::kFormatExplanation.join(QLatin1Char('\n')));
    setTextColor(formatExplanation, QColor(0x80, 0x40, 0x00));

    outerJoinButton = speedButton("btn_left_right", QStringLiteral("加显表1而表2无的数据"), p);
    outerJoinButton->setToolTip(QStringLiteral("表1有表2无或是表1有而表2无的数据也将显示!"));
    outerJoinButton->setGeometry(4, 312, 200, 24);
    // Hidden until buildJoinStatement() finds that the join offers this variant. With fixed
    // positions its row simply stays blank, and the two buttons below do not move.
    outerJoinButton->hide();
    matchedJoinButton = speedButton("btn_Gen", QStringLiteral("④显示生成结果"), p);
    matchedJoinButton->setToolTip(QStringLiteral("生成多个表都含有共用字段的数据!"));
    matchedJoinButton->setGeometry(4, 336, 200, 24);
    allFieldsButton = speedButton("btn_all_join", QStringLiteral("显示所有表头数据"), p);
    allFieldsButton->setToolTip(QStringLiteral("多个表中的所有字段数据全部显示在结果中!"));
    allFieldsButton->setGeometry(4, 360, 200, 24);
}

// Runs last in the constructor. With `this` as the receiver, Qt drops the connections when this
// object is destroyed. The handlers take no arguments; Qt discards the checked flag that clicked()
// sends.
void HMergePage::connectHandlers()
{
    connect(collectFieldsButton, &QPushButton::clicked, this, &HMergePage::collectSheetFields);
    connect(commonFieldStepButton, &QPushButton::clicked, this, &HMergePage::showCommonFieldStep);
    connect(buildJoinButton, &QPushButton::clicked, this, &HMergePage::buildJoinStatement);
    connect(tickAllButton, &QAbstractButton::clicked, this, &HMergePage::tickAllFields);
    connect(untickAllButton, &QAbstractButton::clicked, this, &HMergePage::untickAllFields);
    connect(countNamesButton, &QPushButton::clicked, this, &HMergePage::countSharedFieldNames);
    connect(matchReportButton, &QPushButton::clicked, this, &HMergePage::showMatchReport);
    // Applies the same commonFieldName() as showMatchReport(), so the button is enabled just when
    // that handler would find a key name. The signal comes only when the text changes, which is
    // why the initial state is set where the button is built.
    connect(commonFieldBox, &QLineEdit::textChanged, this,
            [this](const QString &text) { matchReportButton->setEnabled(!commonFieldName(text).isEmpty()); });
    connect(matchedJoinButton, &QPushButton::clicked, this, &HMergePage::showMatchedJoin);
    connect(allFieldsButton, &QPushButton::clicked, this, &HMergePage::showAllFieldsJoin);
    connect(outerJoinButton, &QPushButton::clicked, this, &HMergePage::showOuterJoin);
}

} // namespace tabrix::hmerge
