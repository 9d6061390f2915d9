// The VAT invoice dialog and the office's other files: the late results of
// files whose watch is gone are heard by the request host for the dialog
// (the VAT file's registered hearing, each read once by its file's party):
// this payment's located here, another's recorded and told; the late
// answer to the file last exported is located once it comes; the files
// still without an outcome are listed as it opens.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <any>

#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "invoicing/VatProgram.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenRoutines.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

using OutsideRequests::Host;

namespace {

// The write-back directory of the office's configuration, "" without one.
QString writeBackOf(const QString& office, const QString& officeName)
{
    const QString cfg = InterfaceDirs::fileName(office);
    if (cfg.isEmpty() || !QFileInfo(QDir(ProgramFolder()).filePath(cfg)).isFile())
        return {};
    const QString dir = InterfaceDirs::read(ProgramFolder(), office, officeName)[1].trimmed();
    return QDir::isAbsolutePath(dir) ? dir : QString();
}

// True when the caller named the payment (its months or its amount).
bool paymentNamed(const VatFileParty::Payment& payment)
{
    return !payment.months.isEmpty() || !payment.amount.isZero();
}

} // namespace

std::shared_ptr<VatFileParty> frm增值税发票打印::PartyOfScreen() const
{
    return VatFileParty::of(DbConnection(), HandOffOfScreen({}));
}

QString frm增值税发票打印::OfficeCode() const { return Ui::tag(MSFlexGrid2).section(QLatin1Char(' '), 0, 0); }

void frm增值税发票打印::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The lines' item names show whole.
    WidenColumnsToText(MSFlexGrid1, QFontMetrics(MSFlexGrid1->font()), {1}, 1);
    // On opening, once: the late results lying in the write-back directory,
    // then the office's files whose outcome is still not known.
    if (listed_)
        return;
    listed_ = true;
    const QPointer<frm增值税发票打印> self(this);
    // Opened on a payment whose earlier file has no outcome (its desk went
    // during its wait, say): that file's ticket type is chosen, so that its
    // print is located in the books it was printed on.
    if (paymentNamed(Payment)) {
        qint64 earlier = 0;
        if (Trap([&] { earlier = VatFileParty::unknownFileOf(DbConnection(), HandOffOfScreen({})); },
                 ReportNumberBlank) &&
            earlier != 0)
            ChooseTypeOfFile(earlier);
        if (!self)
            return;
    }
    // Its party's late results heard for it from now on, at once first.
    Attend();
    QList<VatStore::Entry> rows;
    if (!self || !Trap([&] { rows = VatStore::unknownFiles(DbConnection(), OfficeCode()); }, ReportNumberBlank) ||
        rows.isEmpty())
        return;
    QString text = QStringLiteral("以下增值税接口文件的开票结果未知，请在开票软件的记录中核对。"
                                  "为同一笔收款再次导出前，将先读取其开票结果或请您确认是否已经开出：");
    for (const VatStore::Entry& row : rows)
        text += QStringLiteral("\r\n") + OutsideRequests::listLine(row);
    MsgBox::show(text);
}

void frm增值税发票打印::Attend()
{
    const QPointer<frm增值税发票打印> self(this);
    OutsideRequests::Hearer hearer;
    hearer.connection = [] { return DbConnection(); };
    hearer.office = [self] { return self ? self->OfficeCode() : QString(); };
    // The invoice as it stands, with where the program's results come.
    hearer.handOff = [self]() -> std::any {
        if (!self)
            return {};
        return self->HandOffOfScreen(
            writeBackOf(self->OfficeCode(), Ui::tag(self->MSFlexGrid2).section(QLatin1Char(' '), 1, 1)));
    };
    hearer.heard = [self](const QList<OutsideRequests::Heard>& heard) {
        if (self)
            self->Heard(heard);
    };
    Trap([&] { Host::attend(this, OutsideRequests::Registration<VatFileParty>::party(), std::move(hearer)); },
         ReportNumberBlank);
}

void frm增值税发票打印::HearNow(bool quiet)
{
    if (quiet)
        Host::hearFor(this, true);
    else
        Attend(); // attended already: heard again
}

void frm增值税发票打印::Heard(const QList<OutsideRequests::Heard>& heard)
{
    using OutsideRequests::Said;
    const QPointer<frm增值税发票打印> self(this);
    // The file heard by its row as the answer found it; one whose row could
    // not be read, by the file last exported.
    const auto fileOf = [this](const OutsideRequests::Heard& h) {
        if (h.row.id == 0)
            return std::pair{party_ && h.late.id == run_ ? party_->request().code : QString(), false};
        return std::pair{h.row.request.code, h.row.state == OutsideRequests::State::Refused};
    };
    QStringList said;
    // One print of this payment is located here at a time, and only while
    // the dialog may locate one (the file it locates by hand gives way to
    // that file's print): any other handed over is kept made and unapplied
    // (its number voided in its book, listed for the operator), before
    // anything is said.
    const OutsideRequests::Heard* toLocate = nullptr;
    for (const OutsideRequests::Heard& h : heard) {
        if (!h.late.toMatch || h.late.error)
            continue;
        if (!toLocate && MayLocate() && (!matched_.open() || matched_.id() == h.late.id)) {
            toLocate = &h;
            continue;
        }
        OutsideRequests::Reply kept = h.late.reply;
        kept.unapplied = true;
        kept.recording = false;
        OutsideRequests::Answered answered;
        if (Trap([&] { answered = h.late.matched.confirm(kept, PartyOfScreen()->apply()); }, ReportNumberBlank) &&
            answered.end.ended == OutsideRequests::Ended::Moved)
            said << Vat::LateUnappliedText(fileOf(h).first, kept.made.number, fileOf(h).second);
        if (!self)
            return;
    }
    for (const OutsideRequests::Heard& h : heard) {
        const OutsideRequests::Late& late = h.late;
        const auto [file, refusedBefore] = fileOf(h);
        if (late.error) {
            said << late.error->description();
        } else if (&h == toLocate && self) {
            // This payment's print: located now (its name passed already);
            // the exports wait until it is completed or cancelled.
            if (!party_ || late.id != run_) {
                party_ = PartyOfScreen();
                run_ = 0;
            }
            matched_ = late.matched;
            SetExportButtons(false);
            Command3->setEnabled(true);
            MsgBox::show(Vat::LateResultText(file, late.reply.made.number));
            if (self)
                Picture1->Locate(late.reply.made.number);
        } else if (!late.toMatch && late.reply.said == Said::Made &&
                   late.answered.end.ended == OutsideRequests::Ended::Moved) {
            said << Vat::LateUnappliedText(file, late.reply.made.number, refusedBefore);
        } else if (late.reply.said == Said::NotMade && late.answered.end.ended == OutsideRequests::Ended::Moved &&
                   late.id != 0 && late.id == run_ && self && !exporting_ && isVisible() && !waiting_ &&
                   Command1->isEnabled()) {
            // The file last exported failed after all: exported again. A
            // print of it being located by hand is left with it.
            if (matched_.open() && matched_.id() == late.id)
                Trap([&] { matched_.leaveUnknown(); }, ReportNumberBlank);
            Picture1->hide();
            SetExportButtons(true);
            said << QStringLiteral("批量导出失败");
        }
    }
    if (self && !said.isEmpty())
        MsgBox::show(said.join(QStringLiteral("\r\n")));
}
