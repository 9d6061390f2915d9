#pragma once
// The owner-settlement panel of the space screen: the receivables of an
// ownership period, classified on a settlement date (应收, 应退, 应收合计) and
// settled. The date and the 结账 buttons are the edit panel's; the screen
// hands the panel the period, the date and the order to settle.
//
// Grid MSFlexGrid4: "序", "项目", "年月", "金额", "收款日期", "处理" and a hidden
// column with the month's ZJ_ID.
#include <QDate>
#include <QFrame>
#include <QList>
#include <array>
#include <optional>

#include "facilities/OwnerSettlement.h"
#include "platform/Panel.h"

class FlexGrid;
class QCheckBox;
class QLineEdit;

class OwnerSettlementPanel : public QFrame {
public:
    // What settling came to.
    enum class Settled { No, ChangedMeanwhile, Yes };

    // Built hidden, centred across the screen.
    explicit OwnerSettlementPanel(QWidget* screen);

    // Lists the receivables of an ownership period with empty totals, forgets
    // any classification, and shows the panel.
    void List(qint64 periodId);
    // Classifies the listed receivables on a settlement date, shows the
    // actions and totals, keeps the plan for Settle, and shows the panel.
    void Classify(const QDate& date);
    // Forgets the classification: it holds only for the date it ran on.
    void Forget();
    // Settles the listed period by the kept plan. No plan: No. A plan that
    // must collect first, or a failed write: its message, No. The months
    // changed since they were listed: its message, ChangedMeanwhile.
    Settled Settle();
    // The date of the settlement Settle wrote.
    QDate SettledOn() const { return date_; }

    CloseBox* Image2_2 = nullptr;        // "Image2(2)": close box
    FlexGrid* MSFlexGrid4 = nullptr;
    std::array<QLineEdit*, 3> Text11{};  // 应收, 应退, 应收合计
    QCheckBox* Check6 = nullptr;         // 不做清账处理

private:
    // The period listed, its receivables, and the date and plan of the last
    // classification (no plan until it ran).
    qint64 period_ = 0;
    QList<OwnerSettlement::Month> months_;
    QDate date_;
    std::optional<OwnerSettlement::Plan> plan_;
};
