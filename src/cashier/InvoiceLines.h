#pragma once
// The invoice lines of the cashier and the rules that build them, on plain
// values: the fee items with the office's tax settings and the rate lookup,
// adding and removing one month on the lines (months of one item at one
// monthly amount share a line), the month summary of a line, the condensed
// 规格型号 text of the VAT invoice and the split of a line amount over its
// months. Amounts are Decimal and rounded half away from zero to the places
// the screen shows, step by step, as the screen's texts carry them.
#include <QList>
#include <QString>
#include <QStringList>

#include "common/Decimal.h"

namespace Cashier {

// A fee item with the chosen office's tax settings (FeeItemTax).
struct FeeItemTax {
    QString DH;       // fee item code, the key of every lookup
    QString XM;       // name
    QString 对应科目; // finance account
    QString 收费类别; // class
    Decimal 税率;     // percent; 0 when the office has no setting
    QString 应税科目;
    QString SKDH;     // the item's code on the tax-control disk
    QString SKXM;     // its name there
};

// What the last rate lookup left: the rate as a fraction and the codes.
struct CurrentTax {
    Decimal rate;
    QString 应税科目;
    QString SKDH;
    QString SKXM;
    bool operator==(const CurrentTax&) const = default;
};

// The first entry whose code equals code gives 税率 ÷ 100 (four places) and
// its codes. An item the office has no entry for gets rate 0 and empty codes.
CurrentTax 查找当前税率(const QList<FeeItemTax>& items, const QString& code);

// A receivable month as the lines see it.
struct MonthOnLine {
    QString item;    // fee item name (收费项目)
    QString month;   // YYYYMM
    Decimal amount;  // the month's amount, shown with two places
    QString account; // the item's finance account
    QString code;    // fee item code (ZJ_LX)
};

// One invoice line (InvoiceLine).
struct InvoiceLine {
    QString 项目;
    QString 摘要;
    QString 单位 = QStringLiteral("月");
    int 数量 = 0;
    Decimal 单价;       // monthly amount with tax, two places; the merge key with 项目
    Decimal 金额;       // two places
    Decimal 税率;       // fraction, four places
    Decimal 税额;       // two places
    QString 对应科目;
    QString 收费项目代号;
    QString 应税科目;
    QString SKDH;
    QString SKXM;
    Decimal 不含税单价; // six places
    Decimal 不含税金额; // two places

    // The cell texts: "0.00", "0.000000", the rate in its shortest form.
    QString 单价Text() const { return 单价.toString(2); }
    QString 金额Text() const { return 金额.toString(2); }
    QString 税率Text() const { return 税率.toPlain(); }
    QString 税额Text() const { return 税额.toString(2); }
    QString 不含税单价Text() const { return 不含税单价.toString(6); }
    QString 不含税金额Text() const { return 不含税金额.toString(2); }
};

// The three totals as their boxes show them: "0" each without lines,
// "#0.00" otherwise.
struct LineTotals {
    QString 合计 = QStringLiteral("0");
    QString 合计收入 = QStringLiteral("0");
    QString 合计税额 = QStringLiteral("0");
};

// The lines and the limit of the chosen ticket type.
class InvoiceLines {
public:
    // Lines the chosen ticket type allows (0 from the type means 200).
    int limit = 1;
    QList<InvoiceLine> lines;

    struct Result {
        bool accepted = false; // false: the line limit refused a new line
        int line = 0;          // the line concerned, 1-based; 0 when a removal deleted it
    };
    // Puts one month on the lines (add) or takes it off. Rate and codes of a
    // new line come from tax; a merged line keeps its own rate.
    Result AdjustInvoiceLines(const MonthOnLine& month, bool add, const CurrentTax& tax);

    // Writes the codes of tax onto line (1-based): 应税科目, SKDH and SKXM;
    // its rate and amounts stay.
    void 增值税计算(int line, const CurrentTax& tax);

    // The first line of this item whose 单价 equals amount; 0 when none.
    int 确定对应Row(const QString& item, const Decimal& amount) const;

    LineTotals totals() const;
    void clear() { lines.clear(); }
    int count() const { return int(lines.size()); }

    // "您所选发票只能输入" + limit + "个收费项目".
    QString limitMessage() const;
};

// Line amount without tax from a quantity and a unit price without tax.
Decimal NetAmount(int quantity, const Decimal& netPrice);
// Tax of a line: rate × quantity × unit price without tax, two places.
Decimal LineTax(const Decimal& rate, int quantity, const Decimal& netPrice);

// The 摘要 of a line: the months of the given entries joined by ",".
QString JoinMonths(const QStringList& months);

// Length in the VAT program's code page: characters outside ASCII count 2.
int AnsiLength(const QString& text);

// The 摘要 condensed into at most 40 bytes for the VAT invoice's 规格型号:
// runs of consecutive months written first-last ("201901-06").
QString 规格型号处理(const QString& summary);

// The shares of a line amount over n months: each but the last gets the
// amount ÷ n (two places, written plainly: "50", "33.33"), the last takes the
// rest ("50.00", "33.34"); each followed by "|". Empty for n <= 0.
QString 税额分摊(const Decimal& amount, int n);

} // namespace Cashier
