/*
 * Implements the collection detail report on ReportFrame. The constructor builds the grid from
 * CollectionDetail's headings and places the shared and own criteria controls on the panel.
 * Form_Load fills the office list, the fee-item tree with a tickable root, the payment methods and
 * both dates. RunReport checks each criterion in turn and gathers the garage codes, fee-item codes
 * and payment method names. FillCollectionDetail then reads query 1 (fixed spaces) and query 2 (no
 * fixed space), groups each through its own Grouper and writes all rows plus a 合计 row. The export
 * methods supply the day range subtitle and the sheet name.
 */
#include "reports/DetailReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <optional>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "reports/CollectionDetail.h"
#include "reports/ReportStore.h"
#include "shell/Connection.h"
#include "shell/Offices.h"
#include "shell/PaymentMethods.h"

namespace {

// The export's sheet name and title; it differs from both strings given to ReportFrame.
const QString kName = QStringLiteral("车位实收明细表");
const QString kAll = QStringLiteral("选择全部");
// Grid column of the amount: right-aligned, and where the 合计 total goes.
constexpr int kAmountCol = 9;

} // namespace

frm车位收款明细统计::frm车位收款明细统计(QWidget* parent)
    : ReportFrame(QStringLiteral("车位收款明细统计"), QStringLiteral("车位收款明细表"), parent)
{
    setObjectName(QStringLiteral("frm车位收款明细统计"));

    GridMX = Ui::make<FlexGrid>(this, QStringLiteral("GridMX"), {}, 0, 600, 14980, 7350);
    const QStringList titles = CollectionDetail::headings();
    // One grid column per heading. widths supplies one width per heading, indexed by the same
    // column.
    GridMX->setCols(int(titles.size()));
    GridMX->setRows(1);
    const QList<int> widths = {500, 1900, 1200, 1500, 1500, 1300, 1100, 1500, 1500, 1100, 1900};
    for (int c = 0; c < titles.size(); ++c) {
        GridMX->setTextMatrix(0, c, titles[c]);
        GridMX->setColWidth(c, widths[c]);
        // Column 0, the row number, keeps general alignment, the amount is right-aligned and the
        // text columns are left-aligned.
        GridMX->setColAlignment(c, c == 0 ? FlexGrid::General : c == kAmountCol ? FlexGrid::RightCenter : FlexGrid::LeftCenter);
    }

    // The criteria panel.
    Twips::place(Picture2, 0, 0, 9000, 5280);
    Twips::place(Label1, 180, 420, 960, 300);
    Twips::place(Combo1, 1200, 360, 3480, 300);
    Twips::place(Label2, 180, 780, 960, 300);
    Twips::place(TreeView1, 180, 1080, 4500, 2400);
    Ui::label(Picture2, QStringLiteral("Label3"), QStringLiteral("收费项目"), 4860, 780, 960);
    TreeView2 = Ui::make<QTreeWidget>(Picture2, QStringLiteral("TreeView2"), {}, 4860, 1080, 3960, 2400);
    TreeView2->setHeaderHidden(true);
    Ui::label(Picture2, QStringLiteral("Label4"), QStringLiteral("收款方式  "), 180, 3720, 1020);
    Combo2 = Ui::make<QComboBox>(Picture2, QStringLiteral("Combo2"), {}, 1200, 3660, 3480, 300);
    Ui::label(Picture2, QStringLiteral("Label5"), QStringLiteral("收费时段"), 180, 4140, 1020);
    DTPicker1 = Ui::datePicker(Picture2, QStringLiteral("DTPicker1"), 1200, 4080, 1600, 300);
    Ui::label(Picture2, QStringLiteral("Label6"), QStringLiteral("至"), 2860, 4140, 240);
    DTPicker2 = Ui::datePicker(Picture2, QStringLiteral("DTPicker2"), 3120, 4080, 1560, 300);
    Frame1 = Ui::make<QGroupBox>(Picture2, QStringLiteral("Frame1"), QStringLiteral("排序"), 4860, 3600, 3960, 780);
    Option1[0] = Ui::make<QRadioButton>(Frame1, Ui::indexed(QStringLiteral("Option1"), 0), QStringLiteral("按车位编号"),
                                         240, 360, 1680, 300);
    Option1[1] = Ui::make<QRadioButton>(Frame1, Ui::indexed(QStringLiteral("Option1"), 1), QStringLiteral("按收款日期"),
                                         2040, 360, 1680, 300);
    Twips::place(Command5, 6180, 4620, 1200, 420);
    Twips::place(Command4, 7620, 4620, 1200, 420);

    // itemChanged also fires on tick changes, so ticking a node reaches TreeView2_NodeCheck.
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int) { TreeView2_NodeCheck(node); });
    // The grid as wide as the title line, down to 45 twips above the button
    // bar at the bottom.
    Ui::anchor(Picture1, Ui::Right, 20);
    Ui::anchor(Picture1, Ui::Bottom, 0, 0, false);
    Ui::anchor(GridMX, Ui::Right | Ui::Bottom, 20, 645);
}

void frm车位收款明细统计::Form_Load()
{
    // Any AppError while loading goes to ReportNumberBlankPlain instead of leaving Form_Load.
    Trap(
        [&] {
            for (int c = 0; c < GridMX->Cols(); ++c)
                GridMX->setFixedAlignment(c, FlexGrid::CenterCenter);
            Offices::fill(Combo1);
            const QSqlDatabase db = DbConnection();
            {
                // Blocks itemChanged while nodes are created and unticked by MakeCheckable, so
                // TreeView2_NodeCheck does not run on a half-built tree.
                const QSignalBlocker block(TreeView2);
                TreeView2->clear();
                auto* root = new QTreeWidgetItem(TreeView2, {QStringLiteral("收费项目")});
                // Key "X" marks the root; RunReport takes only ticked nodes whose key starts with
                // "C".
                root->setData(0, Qt::UserRole, QStringLiteral("X"));
                MakeCheckable(root);
                for (const ReportStore::FeeItem& item : ReportStore::parkingFeeItems(db)) {
                    auto* node = new QTreeWidgetItem(root, {item.code + QLatin1Char(' ') + item.name});
                    // Key "C" + code marks a fee item. RunReport reads the code back from the text
                    // before the blank.
                    node->setData(0, Qt::UserRole, QStringLiteral("C") + item.code);
                    MakeCheckable(node);
                }
                root->setExpanded(true);
            }
            Combo2->clear();
            // Index 0 stands for every method listed after it.
            Combo2->addItem(kAll);
            for (const PaymentMethods::Method& m : PaymentMethods::all(db))
                Combo2->addItem(m.name);
            Combo2->setCurrentIndex(0);
            // Both dates default to today, a one-day range.
            DTPicker1->setDate(Clock::today());
            DTPicker2->setDate(Clock::today());
        },
        ReportNumberBlankPlain);
}

void frm车位收款明细统计::TreeView2_NodeCheck(QTreeWidgetItem* node)
{
    // Only a node with children pushes its tick down. Ticking a child never changes the root.
    if (node->childCount() == 0)
        return;
    // Keeps the children's own itemChanged signals from re-entering this handler.
    const QSignalBlocker block(TreeView2);
    for (int i = 0; i < node->childCount(); ++i)
        node->child(i)->setCheckState(0, node->checkState(0));
}

void frm车位收款明细统计::RunReport()
{
    // Checks run in this order; the first failure shows its message and returns with the grid left
    // as it was.
    if (Combo1->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择管理项目！"));
        return;
    }
    const QStringList garages = SelectedGarages();
    if (garages.isEmpty()) {
        MsgBox::show(QStringLiteral("请选择车库！"));
        return;
    }
    QStringList items;
    // Walks every node, root included; the root's "X" key keeps it out of the list.
    QTreeWidgetItemIterator it(TreeView2);
    for (; *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && (*it)->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('C')))
            items << Vb::CodeBeforeBlank((*it)->text(0));
    if (items.isEmpty()) {
        MsgBox::show(QStringLiteral("请选择收费项目！"));
        return;
    }
    if (DTPicker1->date() > DTPicker2->date()) {
        MsgBox::show(QStringLiteral("收费开始日期不能大于截止日期，请核对！"));
        return;
    }
    QStringList methods;
    // "选择全部" expands to every method name from index 1 on. Any other index gives just that method,
    // and -1 gives none.
    if (Combo2->currentIndex() == 0) {
        for (int i = 1; i < Combo2->count(); ++i)
            methods << Combo2->itemText(i);
    } else if (Combo2->currentIndex() > 0) {
        methods << Combo2->currentText();
    }
    // Without a listed method nothing can match.
    if (methods.isEmpty()) {
        // Clears the old result down to the header row before the message.
        GridMX->setRows(1);
        MsgBox::show(QStringLiteral("请选择收款方式！"));
        return;
    }
    FillCollectionDetail(garages, items, methods);
    // The panel closes once the fill returns, whether it filled the grid or reported an error.
    Picture2->hide();
}

void frm车位收款明细统计::FillCollectionDetail(const QStringList& garages, const QStringList& items,
                                               const QStringList& methods)
{
    ReportStore::DetailCriteria criteria;
    criteria.office = OfficeCode();
    criteria.garages = garages;
    criteria.items = items;
    criteria.methods = methods;
    criteria.firstDay = DTPicker1->date();
    criteria.lastDay = DTPicker2->date();
    // With neither option checked the rows come in Sort::None order.
    criteria.sort = Option1[0]->isChecked()   ? CollectionDetail::Sort::BySpace
                    : Option1[1]->isChecked() ? CollectionDetail::Sort::ByReceiptDate
                                              : CollectionDetail::Sort::None;

    // The optionals let the redraw guard and run scope end in a set order before the error is
    // shown. The RunScope sets running_, so 确定 and closing are ignored during the run.
    std::optional<RunScope> run(std::in_place, this);
    std::optional<AppError> failure;
    // Drops the previous result and merges repeated garage names in column 1.
    GridMX->setRows(1);
    GridMX->setMergeCells(true);
    GridMX->setMergeCol(1, true);
    std::optional<FlexGrid::RedrawOff> quiet(std::in_place, GridMX);
    const bool done = Trap(
        [&] {
            // Both queries' rows, then the grid sized once and written.
            const QSqlDatabase db = DbConnection();
            QList<CollectionDetail::Row> rows;
            // Each query gets a fresh Grouper, so no report row spans both queries. Grouper relies
            // on detailSql's ORDER BY placing the rows of one report row next to each other.
            for (int query = 1; query <= 2; ++query) {
                ReportStore::DetailReader reader(db, query, criteria);
                CollectionDetail::Grouper grouper;
                CollectionDetail::Collection c;
                while (reader.next(c))
                    grouper.add(c);
                rows += grouper.rows();
            }
            if (!rows.isEmpty()) {
                // The header row, one row per result and the 合计 row: 5 results make 7 grid rows.
                GridMX->setRows(1 + int(rows.size()) + 1);
                int r = 1;
                for (const CollectionDetail::Row& row : std::as_const(rows)) {
                    // Column 0 numbers the rows from 1, and the row's cells shift one column
                    // right.
                    GridMX->setTextMatrix(r, 0, QString::number(r));
                    for (int c = 0; c < row.cells.size(); ++c)
                        if (!row.cells[c].isEmpty())
                            GridMX->setTextMatrix(r, c + 1, row.cells[c]);
                    ++r;
                }
                GridMX->setTextMatrix(r, 1, QStringLiteral("合计"));
                // The total covers the rows of both queries.
                GridMX->setTextMatrix(r, kAmountCol, CollectionDetail::totalText(CollectionDetail::total(rows)));
            }
            // Runs even with no rows, so the headings alone set the widths.
            WidenColumnsToText(GridMX);
        },
        [&](const AppError& e) { failure = e; });
    // Redraw comes back on before the run scope re-enables the bars and clears running_, the
    // reverse of setup.
    quiet.reset();
    run.reset();
    // The error is shown only after the window is usable again.
    if (!done && failure)
        ReportNumberBlank(*failure);
}

QString frm车位收款明细统计::ExportSubtitle() const
{
    // The day range in the chosen pickers, written with this pattern for both ends.
    const QString form = QStringLiteral("yyyy年MM月dd日");
    return QStringLiteral("时段:") + DTPicker1->date().toString(form) + QStringLiteral("至") +
           DTPicker2->date().toString(form);
}

QString frm车位收款明细统计::ExportName() const { return kName; }
