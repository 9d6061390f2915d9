#pragma once
// The collection detail report (车位收款明细统计): what was collected for the
// periodic registrations of one office between two days, for the ticked
// garages and fee items and one payment method or all of them; one row per
// registration, fee item and receipt instant with the months paid and the
// amount, closed by a 合计 row.
#include <array>

#include "reports/ReportFrame.h"

class QDateEdit;
class QRadioButton;

class frm车位收款明细统计 : public ReportFrame {
public:
    explicit frm车位收款明细统计(QWidget* parent = nullptr);

    void Form_Load() override;

    QTreeWidget* TreeView2;  // fee items: root "X" 收费项目, children "C" + dh
    QComboBox* Combo2;       // "选择全部", then every listed payment method
    QDateEdit* DTPicker1;    // first receipt day
    QDateEdit* DTPicker2;    // last receipt day
    QGroupBox* Frame1;       // "排序"
    std::array<QRadioButton*, 2> Option1{}; // "按车位编号", "按收款日期"
    FlexGrid* GridMX;

    // Empties the grid and fills it with the collections of the office,
    // the garages, fee items and payment methods given, between the two
    // days, closed by the 合计 row.
    void FillCollectionDetail(const QStringList& garages, const QStringList& items, const QStringList& methods);

protected:
    FlexGrid* ReportGrid() const override { return GridMX; }
    void RunReport() override;
    QString ExportSubtitle() const override;
    QString ExportName() const override;

private: // event handlers
    void TreeView2_NodeCheck(QTreeWidgetItem* node);
};
