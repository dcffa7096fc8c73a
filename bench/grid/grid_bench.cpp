// Times the result grid's steps on a large result without a screen, and the
// same steps done with Qt's QSortFilterProxyModel over a plain table model.
// Prints one line per step: ours, the peer where there is one, and the ratio.

#include "../support/ProcessStats.h"
#include "grid/FilterPopup.h"
#include "grid/GridBinding.h"
#include "grid/GridView.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "grid/SummaryPanel.h"
#include "grid/core/ValueText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

using namespace tabrix;
using namespace tabrix::grid;

namespace {

// Enumerators double as column positions in the result, the grid and the peer's model, so their
// order must match the field list in makeResult. kColumns stands last and therefore equals the
// number of columns, 10.
enum Col { Id, Name, Dept, Sex, Joined, Base, Bonus, Deduct, Net, Note, kColumns };

// Builds the records row by row from one generator with a fixed seed, so adding, removing or
// moving a draw changes all the values after it.
std::shared_ptr<sheets::ResultTable> makeResult(size_t rows)
{
    using sheets::FieldType;
    auto t = std::make_shared<sheets::ResultTable>(std::vector<sheets::Field>{{"工号", FieldType::ftFloat},
                                                                              {"姓名", FieldType::ftWideString},
                                                                              {"部门", FieldType::ftWideString},
                                                                              {"性别", FieldType::ftWideString},
                                                                              {"入职日期", FieldType::ftDateTime},
                                                                              {"基本工资", FieldType::ftFloat},
                                                                              {"奖金", FieldType::ftFloat},
                                                                              {"扣款", FieldType::ftFloat},
                                                                              {"实发", FieldType::ftFloat},
                                                                              {"备注", FieldType::ftWideString}});
    const char *surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "胡", "朱", "高",
                              "林", "何", "郭", "马", "罗", "梁", "宋", "郑", "谢", "韩", "唐", "冯", "于", "董", "萧"};
    const char *given[] = {"伟", "芳",   "娜",   "敏", "静", "丽", "强",   "磊",   "军",   "洋",
                           "勇", "艳",   "杰",   "娟", "涛", "明", "超",   "秀英", "霞",   "平",
                           "刚", "桂英", "建华", "文", "华", "红", "玉兰", "志强", "海燕", "俊",
                           "斌", "宇",   "浩",   "凯", "鹏", "晨", "欣",   "雪",   "琳",   "婷"};
    // Ten stems with two suffixes each give 20 departments, few enough for filtering and grouping
    // to gather many rows per value.
    std::vector<std::string> depts;
    for (const char *d : {"销售", "财务", "技术", "人事", "行政", "采购", "仓储", "客服", "市场", "法务"}) {
        depts.push_back(std::string(d) + "一部");
        depts.push_back(std::string(d) + "二部");
    }
    std::mt19937 rng(20240601);
    t->reserveRows(rows);
    for (size_t i = 0; i < rows; ++i) {
        const size_t r = t->appendRow();
        t->setNumber(r, Id, double(100000 + i));
        // At most 30 x 40 x 40 = 48,000 names exist, so a million rows hold many duplicates and
        // the text sort meets plenty of equal keys.
        t->setText(r, Name, std::string(surnames[rng() % 30]) + given[rng() % 40] + given[rng() % 40]);
        t->setText(r, Dept, depts[rng() % depts.size()]);
        t->setText(r, Sex, rng() % 2 ? "男" : "女");
        t->setDateTime(r, Joined, 36000 + double(rng() % 9000));
        // Dividing whole draws by 100 gives amounts with cents: base runs from 3000.00 to
        // 11999.99, bonus up to 2999.99 and deduct up to 799.99.
        const double base = 3000 + double(rng() % 900000) / 100.0;
        const double bonus = double(rng() % 300000) / 100.0;
        const double deduct = double(rng() % 80000) / 100.0;
        t->setNumber(r, Base, base);
        t->setNumber(r, Bonus, bonus);
        t->setNumber(r, Deduct, deduct);
        t->setNumber(r, Net, base + bonus - deduct);
        // The draw happens for every row, but only about a quarter get a note; the others leave
        // the cell unset.
        if (rng() % 4 == 0)
            t->setText(r, Note, "试用期");
    }
    return t;
}

// A plain table model over the same result: what a grid without its own
// machinery would sort and filter through QSortFilterProxyModel.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(std::shared_ptr<sheets::ResultTable> t) : t_(std::move(t)) {}
    // A valid parent is a cell, and cells have no children. Returning 0 for it keeps the model
    // flat, as Qt expects of a table.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(t_->rowCount()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(t_->columnCount()); }
    // Serves one cell in two forms: text for display and text sorting, and the raw double under
    // EditRole. The number sort needs the latter, since as text "999" would come after "1000".
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role == Qt::DisplayRole)
            return defaultValueText(t_->value(size_t(i.row()), size_t(i.column())));
        if (role == Qt::EditRole) {
            const sheets::Value v = t_->value(size_t(i.row()), size_t(i.column()));
            if (v.kind == sheets::ValueKind::Number || v.kind == sheets::ValueKind::DateTime)
                return v.number;
            return defaultValueText(v);
        }
        return {};
    }

private:
    std::shared_ptr<sheets::ResultTable> t_;
};

// Reads the elapsed time without resetting the timer, so each step has to call restart() first or
// it also counts the time before it.
double ms(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Forces the work a step may have put off to happen inside its timed span: repaint() draws at
// once, then processEvents() delivers what is queued. The grid and the peer both go through here,
// so they bear the same overhead.
void paint(QWidget &w)
{
    w.repaint();
    QApplication::processEvents();
    (void)w.grab(); // renders every visible part now
}

struct Line {
    std::string step;
    double ours;
    double peer; // < 0: no peer
};

} // namespace

// Runs every step on our grid first, then the comparable ones on the peer over the same table, and
// prints the lines at the end. Steps build on the state left by earlier ones, so their order
// matters.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const size_t rows = argc > 1 ? size_t(std::stoul(argv[1])) : 1000000;
    // The switch is only looked for as the second argument, so a row count has to precede it.
    const bool withPeer = !(argc > 2 && std::string(argv[2]) == "--no-peer");

    QElapsedTimer timer;
    timer.start();
    auto table = makeResult(rows);
    std::printf("result: %zu rows x %d columns, built in %.0f ms, %.1f MB\n", rows, int(kColumns), ms(timer),
                double(table->memoryUsage()) / 1048576.0);
    // Taken once the result exists, so the difference reported at the end leaves out the records
    // themselves.
    const long rssBefore = bench::residentKb();
    std::vector<Line> lines;

    // ---- ours
    QListWidget lists[6];
    SummaryLists summaryLists{&lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5]};
    ResultGrid grid;
    grid.resize(1200, 800);
    grid.show();
    QApplication::processEvents();

    timer.restart();
    grid.setResult(table);
    grid.createColumnsFromFields(table->fields());
    bindResultGrid(grid, table->fields(), true, summaryLists);
    paint(grid);
    lines.push_back({"bind + first paint", ms(timer), -1});
    // Read before the next step switches this footer from sum to average; the final report prints
    // it as the sum.
    const std::string firstFooter = grid.data().footerText(Base).toStdString();

    // Footer recount: every numeric column from sum to average, then back.
    timer.restart();
    // Settings are copied, changed and handed back per column, with a single paint after all four.
    // Nothing sets the kind back, so later steps run with averages.
    for (int c : {Base, Bonus, Deduct, Net}) {
        ColumnSettings s = grid.column(c);
        s.footerKind = SummaryKind::skAverage;
        grid.setColumn(c, s);
    }
    paint(grid);
    lines.push_back({"footer recount (4 columns)", ms(timer), -1});

    // An edit: the footers follow.
    timer.restart();
    grid.model()->setCellText(0, Bonus, QStringLiteral("1234.5"));
    paint(grid);
    lines.push_back({"edit a cell + recount", ms(timer), -1});

    timer.restart();
    // The flag pairs with the peer's DescendingOrder below; the name sort passes false to match
    // AscendingOrder.
    grid.model()->setSort(Net, true);
    paint(grid);
    const double oursSortNumber = ms(timer);

    timer.restart();
    grid.model()->setSort(Name, false);
    paint(grid);
    const double oursSortText = ms(timer);

    // Filter: two departments, as ticked in the popup; then the popup's values of another column.
    const auto depts = grid.data().distinctValues(Dept);
    timer.restart();
    // Entries 0 and 3 need at least four distinct departments in the result. The list was fetched
    // before the restart, so gathering it is not timed, and the peer reuses the same two values.
    grid.model()->setFilter(Dept, ColumnFilter{{depts[0].value, depts[3].value}});
    paint(grid);
    const double oursFilter = ms(timer);
    // Has to be counted while the filter is still on; it is compared with the peer's count at the
    // end.
    const size_t filtered = grid.data().records().size();

    timer.restart();
    grid.showFilterPopup(Name);
    paint(grid);
    lines.push_back({"filter popup values (other column)", ms(timer), -1});
    grid.model()->clearFilters();
    paint(grid);

    // A column of a million distinct values: its popup, then all but one of them.
    timer.restart();
    grid.showFilterPopup(Id);
    paint(grid);
    lines.push_back({"filter popup values (unique column)", ms(timer), -1});
    grid.filterPopup()->close();
    timer.restart();
    ColumnFilter allButOne;
    // With exclude set, the list names what to drop, so one value stands for all the others: a
    // million rows leave 999,999. Finding that value through distinctKeys falls inside the timed
    // span.
    allButOne.exclude = true;
    allButOne.values.push_back(grid.data().keyValue(Id, grid.data().distinctKeys(Id).front().key));
    grid.model()->setFilter(Id, allButOne);
    paint(grid);
    lines.push_back({"filter: all but one of a unique column", ms(timer), -1});
    // Clears the filter outside any timed span, so grouping starts from all records.
    grid.model()->clearFilters();
    paint(grid);

    timer.restart();
    grid.model()->groupBy(Dept);
    paint(grid);
    lines.push_back({"group by a column", ms(timer), -1});

    timer.restart();
    grid.model()->groupBy(Sex);
    paint(grid);
    lines.push_back({"group by a second column", ms(timer), -1});

    timer.restart();
    grid.expandAll();
    paint(grid);
    lines.push_back({"expand all groups", ms(timer), -1});

    // Scrolling: 200 jumps across the whole view, each painted.
    QScrollBar *bar = grid.view()->verticalScrollBar();
    std::mt19937 rng(7);
    timer.restart();
    const int frames = 200;
    for (int i = 0; i < frames; ++i) {
        // The lower bound of 1 avoids a modulo by zero when everything fits and the maximum is 0.
        bar->setValue(int(rng() % uint32_t(std::max(1, bar->maximum()))));
        // Only the viewport is repainted, without the grab in paint(), so the figure is the cost
        // of one frame.
        grid.view()->viewport()->repaint();
    }
    const double perFrame = ms(timer) / frames;
    timer.restart();
    for (int i = 0; i < frames; ++i) {
        // Each step adds 69 to wherever the last jump ended; the scroll bar clamps at its maximum,
        // so steps past the end stay there.
        bar->setValue(bar->value() + 23 * 3);
        grid.view()->viewport()->repaint();
    }
    const double perWheel = ms(timer) / frames;

    timer.restart();
    grid.collapseAll();
    grid.model()->setGrouping({});
    paint(grid);
    lines.push_back({"ungroup", ms(timer), -1});
    // Sampled before the peer exists, so its proxy and view do not count towards our memory.
    const long rssOurs = bench::residentKb();

    // ---- peer: QSortFilterProxyModel over a plain table model
    double peerBind = 0;
    double peerSortNumber = 0;
    double peerSortText = 0;
    double peerFilter = 0;
    // Starts equal to our count, so a run without the peer still passes the final comparison.
    size_t peerFiltered = filtered;
    if (withPeer) {
        // Model, proxy and view are declared in this order so that they are destroyed in reverse,
        // each user before what it reads from.
        PlainModel plain(table);
        QSortFilterProxyModel proxy;
        QTreeView view;
        view.setUniformRowHeights(true);
        view.setRootIsDecorated(false);
        view.resize(1200, 800);
        view.show();
        QApplication::processEvents();
        timer.restart();
        proxy.setSourceModel(&plain);
        view.setModel(&proxy);
        paint(view);
        peerBind = ms(timer);

        proxy.setSortRole(Qt::EditRole);
        timer.restart();
        proxy.sort(Net, Qt::DescendingOrder);
        paint(view);
        peerSortNumber = ms(timer);

        // The role and locale setters come before the restart, so any re-sorting they cause is not
        // charged to the text sort.
        proxy.setSortRole(Qt::DisplayRole);
        proxy.setSortLocaleAware(true);
        timer.restart();
        proxy.sort(Name, Qt::AscendingOrder);
        paint(view);
        peerSortText = ms(timer);

        const QString a = depts[0].text;
        const QString b = depts[3].text;
        proxy.setFilterKeyColumn(Dept);
        timer.restart();
        // The parentheses make both anchors apply to both names; without them the pattern would
        // accept a text that merely starts with the first or ends with the second. Escaping keeps
        // the names literal.
        proxy.setFilterRegularExpression(QRegularExpression(
            QStringLiteral("^(%1|%2)$").arg(QRegularExpression::escape(a), QRegularExpression::escape(b))));
        paint(view);
        peerFilter = ms(timer);
        peerFiltered = size_t(proxy.rowCount());
    }
    // Replaces the first line with one that carries the peer's time. This relies on the bind step
    // having been pushed first; the new line is inserted behind it before the old one is erased.
    lines.insert(lines.begin() + 1, {"bind + first paint (peer: proxy + tree view)", lines[0].ours, peerBind});
    lines.erase(lines.begin());
    lines.push_back({"sort by a number column", oursSortNumber, peerSortNumber});
    lines.push_back({"sort by a Chinese text column (pinyin)", oursSortText, peerSortText});
    lines.push_back({"filter on two values of a column", oursFilter, peerFilter});

    std::printf("%-46s %10s %10s %8s %s\n", "step", "ours ms", "peer ms", "ratio", "budget 1000 ms");
    for (const Line &l : lines) {
        // The ratio is peer time over ours, so above 1 means the grid is faster: 300 ms against
        // 1200 ms prints 4.0x. Exactly 1000 ms already counts as OVER.
        if (l.peer >= 0)
            std::printf("%-46s %10.1f %10.1f %7.1fx %s\n", l.step.c_str(), l.ours, l.peer, l.peer / l.ours,
                        l.ours < 1000 ? "ok" : "OVER");
        else
            std::printf("%-46s %10.1f %10s %8s %s\n", l.step.c_str(), l.ours, "-", "-", l.ours < 1000 ? "ok" : "OVER");
    }
    std::printf("scrolling: %.2f ms per painted jump, %.2f ms per wheel step (60 frames/s needs < 16.7)\n", perFrame,
                perWheel);
    std::printf("filtered records: ours %zu, peer %zu; first footer sum %s\n", filtered, peerFiltered,
                firstFooter.c_str());
    // memoryUsage() is divided down from bytes, the resident figures from kilobytes, hence the two
    // divisors for MB.
    std::printf("memory: result %.1f MB; grid on top of it %.1f MB\n", double(table->memoryUsage()) / 1048576.0,
                double(rssOurs - rssBefore) / 1024.0);
    // A differing number of filtered records fails the run, since the two filter times would then
    // not describe the same work. Going over budget does not affect the exit code.
    return filtered == peerFiltered ? 0 : 1;
}
