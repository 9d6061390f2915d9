// The VAT invoice dialog and the office's other files: before a new export,
// an earlier file of the same payment whose outcome is unknown is settled
// first, so that one payment never gets two invoices; the late results of
// other files lying in the write-back directory are recorded and told; the
// late answer to the file last exported is located once it comes.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using OutsideRequests::Host;

namespace {

// The program's late result of a file, as the reply the dialog locates.
OutsideRequests::Reply PrintOf(const Vat::Result& result)
{
    OutsideRequests::Reply r{OutsideRequests::Said::Made, {}};
    r.made.number = result.number;
    return r;
}

} // namespace

std::shared_ptr<VatFileParty> frm增值税发票打印::PartyOfScreen() const
{
    VatStore::Request r = Payment;
    r.office = OfficeCode();
    if (r.payer.isEmpty())
        r.payer = MSFlexGrid2->TextMatrix(1, 1);
    r.operatorCode = LoginState.UserCode;
    return std::make_shared<VatFileParty>(DbConnection(), r, program_, CheckMonths);
}

QStringList frm增值税发票打印::TypeBooks() const
{
    if (!BooksOf || Combo1->currentIndex() < 0)
        return {};
    try {
        return BooksOf(Combo1->currentText().section(QLatin1Char(' '), 0, 0));
    } catch (const std::exception&) {
        return {}; // a late print is then recorded without its book
    }
}

void frm增值税发票打印::Locating(const std::shared_ptr<VatFileParty>& party, const OutsideRequests::Matched& file)
{
    party_ = party;
    matched_ = file;
    SetExportButtons(false);
    Command3->setEnabled(true);
}

void frm增值税发票打印::ListUnknownFiles()
{
    QList<VatStore::Entry> rows;
    if (!Trap([&] { rows = VatFileParty::unknownFiles(DbConnection(), OfficeCode()); }, ReportNumberBlank) ||
        rows.isEmpty())
        return;
    QString text = QStringLiteral("以下增值税接口文件的开票结果未知，请在开票软件的记录中核对。"
                                  "为同一笔收款再次导出前，将先读取其开票结果或请您确认是否已经开出：");
    for (const VatStore::Entry& row : rows)
        text += QStringLiteral("\r\n") + OutsideRequests::listLine(row);
    MsgBox::show(text);
}

bool frm增值税发票打印::SettleEarlierExport(const std::shared_ptr<VatFileParty>& party, const QString& writeBack)
{
    const QSqlDatabase db = DbConnection();
    for (;;) {
        std::optional<VatStore::Entry> row;
        if (!Trap([&] { row = Host::earlier(db, *party); }, ReportNumberBlank))
            return false;
        if (!row)
            return true;
        const QString file = row->request.code;
        if (const std::optional<Vat::Result> result = VatFileParty::resultOf(*program_, writeBack, file)) {
            if (result->kind == Vat::Result::Failed) {
                // Nothing was printed for it.
                if (!Trap([&] { VatStore::recordLateResult(db, *row, *result, {}, LoginState.UserCode, Clock::now()); },
                          ReportNumberBlank))
                    return false;
                continue;
            }
            OutsideRequests::Matched printed;
            if (!Trap([&] { printed = Host::match(db, this, party, *row, OutsideRequests::From::Party, PrintOf(*result)); },
                      ReportNumberBlank))
                return false;
            if (!printed)
                continue; // settled at another desk meanwhile
            Locating(party, printed);
            MsgBox::show(Vat::LateResultText(file, result->number));
            Picture1->Locate(result->number);
            return false;
        }
        switch (MsgBox::show(Vat::UnknownQuestion(file), MsgBox::YesNoCancel)) {
        case MsgBox::Yes: {
            OutsideRequests::Matched found;
            if (!Trap([&] { found = Host::match(db, this, party, *row, OutsideRequests::From::Operator); },
                      ReportNumberBlank))
                return false;
            if (!found)
                continue;
            Locating(party, found);
            Picture1->OpenForHandLocation();
            return false;
        }
        case MsgBox::No:
            if (!Trap([&] { Host::found(db, *party, *row, OutsideRequests::Said::NotMade,
                                        QStringLiteral("开票软件的记录中未开出"), Clock::now()); },
                      ReportNumberBlank))
                return false;
            continue;
        default:
            return false;
        }
    }
}

void frm增值税发票打印::TakeLateResults(const QString& writeBack, bool quiet)
{
    const std::shared_ptr<VatFileParty> mine = PartyOfScreen();
    QStringList told;
    const auto work = [&] {
        VatFileParty::takeLateResults(DbConnection(), *program_, writeBack, *mine, PaymentKnown(),
                                      matched_.id(), [this] { return TypeBooks(); }, told);
    };
    if (quiet) {
        try {
            work();
        } catch (const std::exception&) {
            // The next look tries again.
        }
    } else {
        Trap(work, ReportNumberBlank);
    }
    if (!told.isEmpty())
        MsgBox::show(told.join(QStringLiteral("\r\n")));
}

void frm增值税发票打印::TakeOwnLateResult(const QString& writeBack)
{
    if (!PaymentKnown())
        return;
    const std::shared_ptr<VatFileParty> party = PartyOfScreen();
    QList<VatStore::Entry> rows;
    if (!Trap([&] { rows = VatFileParty::unknownFiles(DbConnection(), OfficeCode()); }, ReportNumberBlank))
        return;
    for (const VatStore::Entry& row : rows) {
        if (!party->same(row))
            continue;
        const std::optional<Vat::Result> result = VatFileParty::resultOf(*program_, writeBack, row.request.code);
        if (!result)
            continue;
        if (result->kind == Vat::Result::Failed) {
            Trap([&] { VatStore::recordLateResult(DbConnection(), row, *result, {}, LoginState.UserCode, Clock::now()); },
                 ReportNumberBlank);
            continue;
        }
        OutsideRequests::Matched printed;
        if (!Trap([&] { printed = Host::match(DbConnection(), this, party, row, OutsideRequests::From::Party,
                                              PrintOf(*result)); }, ReportNumberBlank) ||
            !printed)
            continue;
        Locating(party, printed);
        MsgBox::show(Vat::LateResultText(row.request.code, result->number));
        Picture1->Locate(result->number);
        return;
    }
}

void frm增值税发票打印::Told(const OutsideRequests::Late& late)
{
    // Only the file last exported, while nothing else is exported or located;
    // a print not located here now is left unknown, as it stood.
    if (!party_ || late.id != party_->runId() || !isVisible() || waiting_ || !Command1->isEnabled()) {
        if (late.matched.open())
            Trap([&] { late.matched.leaveUnknown(); }, ReportNumberBlank);
        return;
    }
    if (late.error) {
        ReportNumberBlank(*late.error);
        return;
    }
    if (late.toMatch) {
        // Printed after its wait: located now, its name passed already.
        Locating(party_, late.matched);
        MsgBox::show(Vat::LateResultText(Vat::InterfaceFileName(party_->fileNumber()), late.reply.made.number));
        Picture1->Locate(late.reply.made.number);
    } else if (late.reply.said == OutsideRequests::Said::Made &&
               late.answered.end.ended == OutsideRequests::Ended::Moved) {
        // Printed after it was found not printed: recorded, to be voided.
        MsgBox::show(Vat::LateUnappliedText(Vat::InterfaceFileName(party_->fileNumber()), late.reply.made.number,
                                            party_->refusedBefore()));
    } else if (late.reply.said == OutsideRequests::Said::NotMade) {
        // It failed after all: it is exported again.
        Picture1->hide();
        SetExportButtons(true);
        MsgBox::show(QStringLiteral("批量导出失败"));
    }
}

QString frm增值税发票打印::OfficeWriteBack() const
{
    const QString code = OfficeCode();
    const QString cfg = InterfaceDirs::fileName(code);
    if (cfg.isEmpty() || !QFileInfo(QDir(ProgramFolder()).filePath(cfg)).isFile())
        return {};
    const QString dir = InterfaceDirs::read(ProgramFolder(), code, OfficeName())[1].trimmed();
    return QDir::isAbsolutePath(dir) ? dir : QString();
}

bool frm增值税发票打印::PaymentKnown() const { return !Payment.months.isEmpty() || !Payment.amount.isZero(); }
