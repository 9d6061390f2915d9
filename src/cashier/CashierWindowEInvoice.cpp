// The cashier window's electronic invoice.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/Http.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/SharedRoutines.h"
#include "cashier/CashierWindowLook.h"
#include "cashier/WebStore.h"

using Cashier::RowState;

using namespace CashierWindow;

bool frm停车费收费::IssueEInvoice()
{
    if (m_exchanging || EInvoiceEndpoint.isEmpty())
        return false;
    // The months must pair with the lines before the service is asked.
    QList<Cashier::TickedMonth> ticked;
    for (int i = 0; i < m_sheet.rows.size(); ++i) {
        const Cashier::ReceivableRow& row = m_sheet.rows[i];
        if (row.state == RowState::Ticked)
            ticked << Cashier::TickedMonth{i + 1, row.r.zjId, row.r.item, row.r.amount.rounded(2)};
    }
    const Cashier::Pairing pairing = Cashier::PairMonths(ticked, m_sheet.lines);
    if (!pairing.ok()) {
        MsgBox::show(pairing.refusal);
        return false;
    }
    if (m_sheet.lines.count() == 0 || MSFlexGrid2->Rows() < 2)
        return false;

    Cashier::EInvoiceRequest request;
    request.payer = Text5[0]->text();
    request.issuer = Combo6->currentText();
    request.collector = Combo7->currentText();
    request.total = Text1[1]->text();
    request.net = Text1[2]->text();
    request.tax = Text1[3]->text();
    request.remark = Text5[4]->text();
    request.mobile = Text6[0]->text();
    request.email = Text6[1]->text();
    request.lines = m_sheet.lines.lines;

    WebStore::EInvoiceRecord record;
    // The screen's collection, received and issued today; the remark goes
    // with the invoice request, not with the collection.
    record.c = CollectionOfScreen(pairing);
    CashierStore::Collection& c = record.c;
    c.preIssue = false;
    c.receiptDate = c.issueDate = c.today;
    c.remark.clear();
    const int last = MSFlexGrid2->Cols() - 1;
    for (int i = 0; i < Combo4->count(); ++i)
        if (Combo4->itemText(i).contains(QStringLiteral("电子发票"))) {
            record.bookType = Cashier::CodeBeforeBlank(Combo4->itemText(i));
            break;
        }
    const QString zh = MSFlexGrid2->TextMatrix(1, last - 3).trimmed();
    bool zhOk = false;
    const qint64 zhId = zh.toLongLong(&zhOk);
    record.zhId = zhOk ? QVariant(zhId) : Sql::null(QMetaType::LongLong);
    QString contract = MSFlexGrid2->TextMatrix(1, last - 1).trimmed();
    if (contract.size() >= 2 && contract.startsWith(QLatin1Char('\'')) && contract.endsWith(QLatin1Char('\'')))
        contract = contract.mid(1, contract.size() - 2);
    else if (contract.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
        contract.clear();
    record.contract = Sql::nullIfEmpty(contract);

    // While the service answers, the button and the months stay as they are.
    m_exchanging = true;
    Command12->setEnabled(false);
    LockForPayment(true);
    const QPointer<frm停车费收费> alive(this);
    const Http::PostResult post = Http::HttpPost(EInvoiceEndpoint, Cashier::EInvoiceBody(request), 1, this,
                                                  QStringLiteral("正在等待电子发票服务答复"));
    if (post.abandoned() || !alive)
        return false;
    m_exchanging = false;
    Command12->setEnabled(true);
    LockForPayment(m_paidOnline);

    const Cashier::EInvoiceReply reply = Cashier::ReadEInvoiceReply(post.value.toString());
    if (!reply.issued) {
        MsgBox::show(Cashier::EInvoiceFailed);
        return false;
    }
    record.code = reply.code;
    record.number = reply.number;
    record.pdfUrl = reply.pdfUrl;
    record.qrUrl = reply.qrUrl;
    record.now = Clock::now();
    const QString numbers = QStringLiteral("发票代码 ") + reply.code + QStringLiteral("，发票号码 ") + reply.number;
    WebStore::EInvoiceResult result;
    if (!Trap([&] { result = WebStore::recordEInvoice(DbConnection(), record); }, ReportDescriptionInfo)) {
        MsgBox::show(QStringLiteral("电子发票已开具（") + numbers + QStringLiteral("），但收款未能记录，请核对后把该发票做红冲处理"));
        return false;
    }
    if (result.outcome == WebStore::Written::MonthTaken) {
        MsgBox::show(QStringLiteral("电子发票已开具（") + numbers +
                     QStringLiteral("），但所选月份已在其他收费点收款，本次收款未记录，请把该发票做红冲处理"));
        ClearLines();
        RelistSelected();
        return false;
    }
    RelistSelected();
    ClearLines();
    for (QLineEdit* t : Text1)
        t->setText(QStringLiteral("0"));
    return true;
}
