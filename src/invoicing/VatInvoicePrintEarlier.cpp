// The VAT invoice dialog and the journal of its files: each interface file
// is journaled before it is handed over; an answer ends its row (refused, or
// done once its ticket is completed), no answer leaves it unknown. Before a
// new export, an earlier file of the same payment whose outcome is unknown is
// settled first, so that one payment never gets two invoices.
#include <QComboBox>
#include <QPushButton>

#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "invoicing/VatProgram.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

using State = VatStore::State;

// The file number of a journaled file name ("88800000057.XML").
QString FileNumberOf(const QString& file)
{
    return file.endsWith(QStringLiteral(".XML"), Qt::CaseInsensitive) ? file.chopped(4) : file;
}

// A result file is read once its first line has ended.
bool Whole(const std::optional<QByteArray>& bytes) { return bytes && bytes->contains("\r\n"); }

} // namespace

VatStore::Request frm增值税发票打印::RequestOfScreen(const QString& file) const
{
    VatStore::Request r = Payment;
    r.office = OfficeCode();
    if (r.payer.isEmpty())
        r.payer = MSFlexGrid2->TextMatrix(1, 1);
    r.party = OutsideRequests::Party::VatFile;
    r.code = file;
    r.operatorCode = LoginState.UserCode;
    return r;
}

void frm增值税发票打印::EndRequest(State to, const QString& outcome)
{
    if (answered_.requestId == 0 || answered_.seen == to)
        return;
    bool ended = false;
    if (Trap([&] {
            ended = VatStore::endFile(DbConnection(), answered_.requestId, to, outcome, LoginState.UserCode, Clock::now());
        }, ReportNumberBlank) &&
        ended)
        answered_.seen = to;
}

void frm增值税发票打印::LeaveUnknown()
{
    EndRequest(State::Unknown, QStringLiteral("开票软件没有回写开票结果"));
    // A later export must not take this file's name: its late answer would
    // be read as the answer to another invoice.
    if (!adopted_)
        Trap([&] { VatStore::passFileNumber(DbConnection(), OfficeCode(), numbering_.start); }, ReportNumberBlank);
}

void frm增值税发票打印::LeftUnanswered(const Unanswered& left)
{
    // Nothing is shown: the window is gone or the program quits.
    try {
        VatStore::leaveUnknown(DbConnection(), left.requestId, left.office, left.start,
                               QStringLiteral("等待开票结果时窗口关闭"), left.userCode, Clock::now());
    } catch (const std::exception&) {
        // The row stays sent: listed as unknown once its wait is surely over.
    }
}

void frm增值税发票打印::done(int r)
{
    // Closed with a file sent and its ticket not completed: the program may
    // have printed it.
    if (r != QDialog::Accepted && answered_.requestId != 0 && answered_.seen == State::Sent)
        LeaveUnknown();
    QDialog::done(r);
}

QList<VatStore::Entry> frm增值税发票打印::UnknownFiles()
{
    QList<VatStore::Entry> rows;
    const QString office = OfficeCode();
    if (!office.isEmpty())
        Trap([&] { rows = OutsideRequests::pending(DbConnection(), office,
                                                   {OutsideRequests::Party::VatFile}); },
             ReportNumberBlank);
    return rows;
}

void frm增值税发票打印::ListUnknownFiles()
{
    const QList<VatStore::Entry> rows = UnknownFiles();
    if (rows.isEmpty())
        return;
    QString text = QStringLiteral("以下增值税接口文件的开票结果未知，请在开票软件的记录中核对。"
                                  "为同一笔收款再次导出前，将先读取其开票结果或请您确认是否已经开出：");
    for (const VatStore::Entry& row : rows)
        text += QStringLiteral("\r\n") + OutsideRequests::listLine(row);
    MsgBox::show(text);
}

bool frm增值税发票打印::SettleEarlierExport(const Export& e)
{
    keep_.clear();
    const VatStore::Request mine = RequestOfScreen({});
    const QString writeBack = e.dirs[1].trimmed();
    for (const VatStore::Entry& row : UnknownFiles()) {
        const QString fileNumber = FileNumberOf(row.request.code);
        if (!VatStore::SamePayment(row.request, mine)) {
            keep_.insert(Vat::ResultFileName(fileNumber)); // its late answer stays to be read
            continue;
        }
        answered_ = {row.id, row.state};
        const auto bytes = program_->read(writeBack, Vat::ResultFileName(fileNumber));
        if (Whole(bytes)) {
            const Vat::Result result = Vat::ParseResult(*bytes);
            if (result.kind == Vat::Result::Failed) {
                EndRequest(State::Refused, QStringLiteral("开票软件回写：开票失败"));
                continue; // nothing was printed for it
            }
            Adopt(row, fileNumber, e);
            MsgBox::show(Vat::LateResultText(Vat::InterfaceFileName(fileNumber), result.number));
            Picture1->Locate(result.number);
            return false;
        }
        switch (MsgBox::show(Vat::UnknownQuestion(Vat::InterfaceFileName(fileNumber)), MsgBox::YesNoCancel)) {
        case MsgBox::Yes:
            Adopt(row, fileNumber, e);
            Picture1->OpenForHandLocation();
            return false;
        case MsgBox::No:
            EndRequest(State::Refused, QStringLiteral("开票软件的记录中未开出"));
            continue;
        default:
            answered_ = {};
            return false;
        }
    }
    answered_ = {};
    return true;
}

void frm增值税发票打印::TakeLateResults(const QString& writeBack, bool beforeExport)
{
    const QString office = OfficeCode();
    if (writeBack.isEmpty() || office.isEmpty())
        return;
    QStringList files;
    for (const QString& name : program_->answerFiles(writeBack))
        if (const QString file = Vat::AnsweredFile(name); !file.isEmpty())
            files << file;
    QList<VatStore::Entry> rows;
    if (files.isEmpty() ||
        !Trap([&] { rows = VatStore::filesAwaitingResult(DbConnection(), office, files); }, ReportNumberBlank))
        return;
    const VatStore::Request mine = RequestOfScreen({});
    const QString type = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    QStringList told;
    for (const VatStore::Entry& row : rows) {
        if (beforeExport && row.state != State::Refused && VatStore::SamePayment(row.request, mine))
            continue;
        const auto bytes = program_->read(writeBack, Vat::ResultFileName(FileNumberOf(row.request.code)));
        if (!Whole(bytes))
            continue;
        const Vat::Result result = Vat::ParseResult(*bytes);
        // The books of the type, where the printed number is looked for.
        QStringList books;
        if (result.kind == Vat::Result::Printed && BooksOf && !Trap([&] { books = BooksOf(type); }, ReportNumberBlank))
            return;
        OutsideRequests::EndResult ended;
        if (!Trap([&] { ended = VatStore::recordLateResult(DbConnection(), row, result, books, LoginState.UserCode,
                                                           Clock::now()); }, ReportNumberBlank))
            return;
        if (ended.ended == OutsideRequests::Ended::Moved && result.kind == Vat::Result::Printed)
            told << Vat::LateUnappliedText(row.request.code, result.number, row.state == State::Refused);
    }
    if (!told.isEmpty())
        MsgBox::show(told.join(QStringLiteral("\r\n")));
}

void frm增值税发票打印::Adopt(const VatStore::Entry& row, const QString& fileNumber, const Export& e)
{
    answered_ = {row.id, row.state};
    fileNumber_ = fileNumber;
    dirs_ = e.dirs;
    numbering_ = e.numbering;
    adopted_ = true;
    SetExportButtons(false);
    Command3->setEnabled(true);
}
