#pragma once
// The receivable and collection status report (车位应收帐款收款情况): for the
// ticked garages of one office, one parking fee item and one period of a
// year, a row per payer with each month's receivable and collection mark
// and the payer's totals, then the amounts, payer-month counts and
// collection rates of the period.
#include <QList>
#include <QStringList>
#include <array>
#include <optional>

#include "reports/CollectionStatus.h"
#include "reports/ReportFrame.h"
#include "reports/ReportStore.h"

class QCheckBox;
class QDateEdit;
class QStatusBar;

class frm车位应收帐款收款情况 : public ReportFrame {
public:
    explicit frm车位应收帐款收款情况(QWidget* parent = nullptr);

    void Form_Load() override;

    QDateEdit* DTPicker1;  // the year
    QComboBox* Combo3;     // the period
    QComboBox* Combo4;     // the fee item: "dh xm"
    QCheckBox* Check1;     // "显示收款日期"
    FlexGrid* Grid1;
    QStatusBar* StatusBar1;
    // The status bar's panels, 1-based; panel 6 shows a run's progress.
    std::array<QLabel*, 7> Panels{};

    // Builds the whole report from the criteria panel.
    void 车位收费();

protected:
    FlexGrid* ReportGrid() const override { return Grid1; }
    void RunReport() override;
    QString ExportSubtitle() const override;
    QString ExportName() const override;

private:
    // The grid's title rows for the chosen period (none: only the fixed columns).
    void LayOutColumns(int periodIndex);
    // The criteria of a run for the chosen period: the ticked garages, the
    // fee item, the office and the period's months of the chosen year. None,
    // and the operator told what to choose, while a garage or the item is
    // missing.
    std::optional<ReportStore::StatusCriteria> ChosenCriteria(const CollectionStatus::Period& period);
    // The period's summary rows below the payer rows.
    void AppendSummary(const QList<QStringList>& summary);
};
