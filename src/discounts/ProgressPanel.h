#pragma once
// The approval-progress panel "审批情况" that both discount screens show
// over their left side: the approval rows of the shown request, one grid
// row each, and a button that closes the panel.
#include <QList>

#include "discounts/ApprovalStore.h"

class FlexGrid;
class QFrame;
class QPushButton;
class QWidget;

struct ProgressPanel {
    QFrame* Picture3 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    QPushButton* Command11 = nullptr; // 关闭窗口

    // Builds the hidden panel on parent at the place given in twips.
    void build(QWidget* parent, double left, double top);
    // The grid back to its header row.
    void clear();
    // Lists the lines and shows the panel in front.
    void show(const QList<ApprovalStore::ProgressLine>& lines);
};
