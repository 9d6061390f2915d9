/*
 * Builds the receivable and collection status report in Grid1 from the criteria panel. Form_Load
 * fills the office, fee item and year choices. RunReport calls 车位收费, which lays out the period's
 * columns, gathers the criteria and then reads three passes in a fixed order: fixed spaces,
 * registrations without a fixed space, then ownerships. Each pass goes through AddPass into one
 * CollectionStatus::Builder, and only the payer rows added since the last write go into the grid.
 * The summary rows follow, and once that run has ended the criteria panel is hidden.
 */
#include "reports/StatusReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ProgressPace.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "reports/CollectionStatus.h"
#include "reports/ReportStore.h"
#include "shell/Connection.h"
#include "shell/Offices.h"

namespace {

const QString kName = QStringLiteral("停车应收帐款收款情况");
constexpr int kFixedCols = 6;

// Every ledger row of one pass into the report, each payer's rows after
// the payer.
void AddPass(ReportStore::StatusPassReader& reader, CollectionStatus::Builder& report)
{
    // The reader returns rows grouped by payer, so a new payer starts each time the key changes.
    // For example, keys 5, 5, 7 start two payers and add three ledger rows. previous is reset on
    // each call, so the comparison stays within one pass.
    ReportStore::StatusRow row;
    qint64 previous = 0;
    while (reader.next(row)) {
        if (row.payerKey != previous) {
            report.startPayer(row.payer);
            previous = row.payerKey;
        }
        report.add(row.ledger);
    }
}

} // namespace

frm车位应收帐款收款情况::frm车位应收帐款收款情况(QWidget* parent)
    : ReportFrame(QStringLiteral("收款情况"), QStringLiteral("车位应收帐款收款情况"), parent)
{
    setObjectName(QStringLiteral("frm车位应收帐款收款情况"));

    Grid1 = Ui::make<FlexGrid>(this, QStringLiteral("Grid1"), {}, 0, 600, 14880, 7300);
    Grid1->setRows(1);

    // The criteria panel.
    Twips::place(Picture2, 0, 0, 6120, 5160);
    Twips::place(Label1, 180, 420, 960, 300);
    Twips::place(Combo1, 1200, 360, 4680, 300);
    Twips::place(Label2, 180, 780, 960, 300);
    Twips::place(TreeView1, 1200, 780, 4680, 2160);
    Ui::label(Picture2, QStringLiteral("Label3"), QStringLiteral("统计年度"), 180, 3120, 960);
    DTPicker1 = Ui::make<QDateEdit>(Picture2, QStringLiteral("DTPicker1"), {}, 1200, 3060, 1200, 300);
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy"));
    Ui::label(Picture2, QStringLiteral("Label4"), QStringLiteral("统计时段"), 2640, 3120, 960);
    Combo3 = Ui::make<QComboBox>(Picture2, QStringLiteral("Combo3"), {}, 3600, 3060, 2280, 300);
    for (const CollectionStatus::Period& p : CollectionStatus::periods())
        Combo3->addItem(p.text);
    // No period is chosen at first, so 车位收费 asks for one until the operator picks it.
    Combo3->setCurrentIndex(-1);
    Ui::label(Picture2, QStringLiteral("Label5"), QStringLiteral("收费项目"), 180, 3540, 960);
    Combo4 = Ui::make<QComboBox>(Picture2, QStringLiteral("Combo4"), {}, 1200, 3480, 4680, 300);
    Check1 = Ui::make<QCheckBox>(Picture2, QStringLiteral("Check1"), QStringLiteral("显示收款日期"), 1200, 3900, 2400, 300);
    Twips::place(Command5, 3240, 4440, 1200, 420);
    Twips::place(Command4, 4680, 4440, 1200, 420);

    StatusBar1 = Ui::statusBar(this);
    const QList<QLabel*> panels = Ui::statusPanels(StatusBar1, 6, 6);
    // Panels[0] stays null, so Panels[n] is the status bar's n-th panel.
    std::copy(panels.begin(), panels.end(), Panels.begin() + 1);
    // The grid 100 twips narrower than the title line, down to the button
    // bar; the bar under it, as wide.
    Ui::anchor(Grid1, Ui::Right | Ui::Bottom, 120, 600);
    Ui::anchor(Picture1, Ui::Right, 120);
    Ui::anchor(Picture1, Ui::Bottom, 0, 0, false);
}

void frm车位应收帐款收款情况::Form_Load()
{
    Trap(
        [&] {
            CenterForm(this);
            Offices::fill(Combo1);
            Combo4->clear();
            for (const ReportStore::FeeItem& item : ReportStore::parkingFeeItems(DbConnection()))
                Combo4->addItem(item.code + QLatin1Char(' ') + item.name);
            // With no item chosen, ChosenCriteria refuses to run until one is picked.
            Combo4->setCurrentIndex(-1);
            DTPicker1->setDate(Clock::today());
        },
        ReportNumberBlankPlain);
}

void frm车位应收帐款收款情况::RunReport()
{
    车位收费();
    Picture2->hide();
}

void frm车位应收帐款收款情况::车位收费()
{
    using namespace CollectionStatus;
    const int periodIndex = Combo3->currentIndex();
    // The columns are laid out before the period check, so even a run without a period resets the
    // grid to its fixed columns.
    LayOutColumns(periodIndex);
    // Without a period there are no months to lay out or to read.
    if (periodIndex < 0) {
        Grid1->setRows(1);
        MsgBox::show(QStringLiteral("请选择统计时段"));
        return;
    }
    const Period period = periods().at(periodIndex);
    const std::optional<ReportStore::StatusCriteria> chosen = ChosenCriteria(period);
    if (!chosen)
        return;
    const ReportStore::StatusCriteria& criteria = *chosen;

    // Kept in an optional so it can be ended explicitly before the completion text or the error is
    // shown.
    std::optional<RunScope> run(std::in_place, this);
    std::optional<AppError> failure;
    Builder report(period, Check1->isChecked());
    // written counts the payer rows already in the grid. For example, 3 payers after the first
    // pass and 2 more after the second give 6 rows, and only grid rows 4 and 5 are written. Empty
    // cells are not written.
    int written = 0; // payer rows already in the grid
    const auto writeNewRows = [&] {
        Grid1->setRows(1 + report.payerRows());
        for (; written < report.payerRows(); ++written) {
            const QStringList cells = report.payerRow(written);
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    Grid1->setTextMatrix(written + 1, c, cells[c]);
        }
    };
    // Redraw stays off only from the moment the grid is emptied until the run ends.
    std::optional<FlexGrid::RedrawOff> quiet;
    const bool done = Trap(
        [&] {
            const QSqlDatabase db = DbConnection();
            for (const auto pass : {ReportStore::StatusPass::FixedSpaces, ReportStore::StatusPass::NoFixedSpace,
                                    ReportStore::StatusPass::Ownerships}) {
                // Painted before the ownership pass's reader is made, because the reader's query
                // runs when it is built.
                if (pass == ReportStore::StatusPass::Ownerships)
                    ProgressPace::paint();
                ReportStore::StatusPassReader reader(db, pass, criteria);
                // The grid is emptied only after the first pass's query has run, so a failing
                // first query leaves the previous report in place.
                if (pass == ReportStore::StatusPass::FixedSpaces) {
                    Grid1->setRows(1);
                    quiet.emplace(Grid1);
                }
                if (pass == ReportStore::StatusPass::Ownerships) {
                    Panels[6]->setText(QStringLiteral("正在统计从数据库获取的数据，稍等……"));
                    // Painted again so the waiting text shows while the ownership rows are read.
                    ProgressPace::paint();
                }
                AddPass(reader, report);
                writeNewRows();
            }
            AppendSummary(report.summaryRows());
            Grid1->setFixedCols(kFixedCols);
            WidenColumnsToText(Grid1);
        },
        [&](const AppError& e) {
            // The payer rows read so far stay; a grid not yet emptied keeps its rows.
            if (quiet)
                Trap(writeNewRows, [](const AppError&) {});
            failure = e;
        });
    // Redraw and the run scope end before the message, so the grid repaints before the operator
    // sees the result.
    quiet.reset();
    run.reset();
    if (done)
        Panels[6]->setText(QStringLiteral("统计完成!"));
    else if (failure)
        ReportFaShengHao(*failure);
}

void frm车位应收帐款收款情况::LayOutColumns(int periodIndex)
{
    Trap(
        [&] {
            // The fixed columns are cut to at most one before the column count drops to 3; 车位收费
            // sets kFixedCols again once the data is in.
            Grid1->setFixedCols(std::min(Grid1->FixedCols(), 1));
            Grid1->setCols(3);
            if (periodIndex >= 0)
                Grid1->setFormatString(CollectionStatus::formatString(CollectionStatus::periods().at(periodIndex)));
        },
        ReportFaShengHao);
}

std::optional<ReportStore::StatusCriteria> frm车位应收帐款收款情况::ChosenCriteria(const CollectionStatus::Period& period)
{
    ReportStore::StatusCriteria criteria;
    criteria.garages = SelectedGarages();
    if (criteria.garages.isEmpty()) {
        MsgBox::show(QStringLiteral("请选择车库"));
        return std::nullopt;
    }
    if (Combo4->currentIndex() < 0) {
        MsgBox::show(QStringLiteral("请选择收费项目"));
        Grid1->setRows(1);
        return std::nullopt;
    }
    // Only the code before the first blank of "code name" is kept.
    criteria.item = Vb::CodeBeforeBlank(Combo4->currentText()).trimmed();
    criteria.office = OfficeCode();
    const int year = DTPicker1->date().year();
    // The first and last "YYYYMM" months of the chosen period within the picker's year.
    criteria.firstMonth = CollectionStatus::firstMonthOf(year, period);
    criteria.lastMonth = CollectionStatus::lastMonthOf(year, period);
    return criteria;
}

void frm车位应收帐款收款情况::AppendSummary(const QList<QStringList>& summary)
{
    // The summary rows go below every row already in the grid, including the title row, and their
    // empty cells are skipped.
    const int first = Grid1->Rows();
    Grid1->setRows(first + int(summary.size()));
    for (int s = 0; s < summary.size(); ++s)
        for (int c = 0; c < summary[s].size(); ++c)
            if (!summary[s][c].isEmpty())
                Grid1->setTextMatrix(first + s, c, summary[s][c]);
}

QString frm车位应收帐款收款情况::ExportSubtitle() const
{
    // The year is written with its 年 suffix, followed by the period's text as shown in Combo3.
    return QStringLiteral("时段:") + DTPicker1->date().toString(QStringLiteral("yyyy年")) + Combo3->currentText();
}

QString frm车位应收帐款收款情况::ExportName() const { return kName; }
