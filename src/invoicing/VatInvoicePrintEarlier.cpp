// The VAT invoice dialog and the office's other files: the late results of
// files whose watch is gone are heard through the request host (each read
// once by its file's party: this payment's located, another's recorded and
// told); the late answer to the file last exported is located once it
// comes; the files still without an outcome are listed as it opens.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QSet>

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
bool paymentNamed(const VatStore::Request& payment) { return !payment.months.isEmpty() || !payment.amount.isZero(); }

// What one hearing gathered: each file heard by request, those found not
// printed before, the books of the type (read once), what is said after.
struct Heard {
    QHash<qint64, QString> files;
    QSet<qint64> refused;
    std::optional<QStringList> books;
    QStringList said;
};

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

QString frm增值税发票打印::OfficeCode() const { return Ui::tag(MSFlexGrid2).section(QLatin1Char(' '), 0, 0); }

QStringList VatTypeBooks(const std::function<QStringList(const QString& typeCode)>& booksOf, const QComboBox* types)
{
    if (!booksOf || types->currentIndex() < 0)
        return {};
    try {
        return booksOf(types->currentText().section(QLatin1Char(' '), 0, 0));
    } catch (const std::exception&) {
        return {}; // a late print is then recorded without its book
    }
}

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
        QList<VatStore::Entry> files;
        const std::shared_ptr<VatFileParty> mine = PartyOfScreen();
        if (Trap([&] { files = VatStore::unknownFiles(DbConnection(), OfficeCode()); }, ReportNumberBlank))
            for (const VatStore::Entry& row : files)
                if (mine->same(row)) {
                    ChooseTypeOfFile(row.id);
                    break;
                }
        if (!self)
            return;
    }
    HearLateResults();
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

namespace {

// The books a file is looked for in: those of the type it was exported
// for, when that was kept, else `chosen` (the type chosen here).
QStringList booksOfFile(const QSqlDatabase& db, qint64 id, const std::function<QStringList(const QString&)>& booksOf,
                        const QStringList& chosen)
{
    if (!booksOf)
        return chosen;
    try {
        const QString type = VatStore::fileType(db, id);
        return type.isEmpty() ? chosen : booksOf(type);
    } catch (const std::exception&) {
        return chosen;
    }
}

} // namespace

void frm增值税发票打印::HearLateResults(bool quiet)
{
    const QString writeBack = writeBackOf(OfficeCode(), Ui::tag(MSFlexGrid2).section(QLatin1Char(' '), 1, 1));
    if (writeBack.isEmpty() || OfficeCode().isEmpty())
        return;
    const QSqlDatabase db = DbConnection();
    // One look at the write-back directory for every file heard.
    const AnswerLook look = program_->look(writeBack);
    if (look.files().isEmpty())
        return;
    const std::shared_ptr<VatFileParty> mine = PartyOfScreen();
    const bool known = paymentNamed(Payment);
    const QPointer<frm增值税发票打印> self(this);
    const auto idle = [self] {
        return self && self->isVisible() && !self->waiting_ && self->Command1->isEnabled() && !self->matched_.open();
    };
    const auto heard = std::make_shared<Heard>();
    const auto hearing = [&](const VatStore::Entry& row) -> std::shared_ptr<OutsideRequests::Adaptor> {
        const QString answer = look.named(Vat::ResultFileName(Vat::FileNumberOf(row.request.code)));
        // This payment's file is located here, while nothing else is in
        // hand; any open file could be this payment's while it is not known.
        const bool ours = known && mine->same(row);
        if (answer.isEmpty() || (row.state != OutsideRequests::State::Refused && (!known || (ours && !idle()))))
            return nullptr;
        if (!heard->books)
            heard->books = VatTypeBooks(BooksOf, Combo1);
        heard->files.insert(row.id, row.request.code);
        if (row.state == OutsideRequests::State::Refused)
            heard->refused.insert(row.id);
        // Heard by the operator here: what it voids is voided by them.
        OutsideRequests::Request request = row.request;
        request.operatorCode = LoginState.UserCode;
        auto party = std::make_shared<VatFileParty>(db, request, program_);
        VatFileParty::File file;
        file.writeBack = writeBack;
        file.fileNumber = Vat::FileNumberOf(row.request.code);
        file.books = booksOfFile(db, row.id, BooksOf, *heard->books);
        file.answer = answer;
        party->prepare(file);
        party->locatedBy([idle, ours] { return ours && idle(); });
        return party;
    };
    const auto told = [self, heard, mine](const OutsideRequests::Late& late) {
        // A file heard here, or the file last exported, heard by its own run.
        QString file = heard->files.value(late.id);
        if (file.isEmpty() && self && self->party_ && self->party_->ran().id == late.id)
            file = Vat::InterfaceFileName(self->party_->file().fileNumber);
        if (late.error) {
            heard->said << late.error->description();
        } else if (late.toMatch && self) {
            // This payment's print: located now (its name passed already);
            // the exports wait until it is completed or cancelled.
            self->party_ = mine;
            self->matched_ = late.matched;
            self->SetExportButtons(false);
            self->Command3->setEnabled(true);
            MsgBox::show(Vat::LateResultText(file, late.reply.made.number));
            self->Picture1->Locate(late.reply.made.number);
        } else if (late.reply.said == OutsideRequests::Said::Made &&
                   late.answered.end.ended == OutsideRequests::Ended::Moved) {
            heard->said << Vat::LateUnappliedText(file, late.reply.made.number, heard->refused.contains(late.id));
        }
    };
    const auto work = [&] { Host::hear(db, this, OfficeCode(), OutsideRequests::Party::VatFile, hearing, told); };
    if (quiet) {
        try {
            work();
        } catch (const std::exception&) {
            // The next look tries again.
        }
    } else if (!Trap(work, ReportNumberBlank)) {
        return;
    }
    if (self && !heard->said.isEmpty())
        MsgBox::show(heard->said.join(QStringLiteral("\r\n")));
}

void frm增值税发票打印::Told(const OutsideRequests::Late& late)
{
    // Only the file last exported, while nothing else is exported or located;
    // a print not located here now is left unknown, as it stood.
    if (!party_ || late.id != party_->ran().id || !isVisible() || waiting_ || !Command1->isEnabled()) {
        if (late.matched.open())
            Trap([&] { late.matched.leaveUnknown(); }, ReportNumberBlank);
        return;
    }
    if (late.error) {
        ReportNumberBlank(*late.error);
        return;
    }
    const QString file = Vat::InterfaceFileName(party_->file().fileNumber);
    if (late.toMatch) {
        // Printed after its wait: located now, its name passed already.
        matched_ = late.matched;
        SetExportButtons(false);
        Command3->setEnabled(true);
        MsgBox::show(Vat::LateResultText(file, late.reply.made.number));
        Picture1->Locate(late.reply.made.number);
    } else if (late.reply.said == OutsideRequests::Said::Made &&
               late.answered.end.ended == OutsideRequests::Ended::Moved) {
        // Printed after it was found not printed: recorded, to be voided.
        MsgBox::show(Vat::LateUnappliedText(file, late.reply.made.number, party_->ran().refusedBefore));
    } else if (late.reply.said == OutsideRequests::Said::NotMade) {
        // It failed after all: it is exported again.
        Picture1->hide();
        SetExportButtons(true);
        MsgBox::show(QStringLiteral("批量导出失败"));
    }
}
