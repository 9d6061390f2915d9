// The VAT invoice dialog and the journal of its files: each interface file
// is journaled before it is handed over; an answer ends its row (refused, or
// done once its ticket is completed), no answer leaves it unknown. Before a
// new export, an earlier file of the same payment whose outcome is unknown is
// settled first, so that one payment never gets two invoices.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "invoicing/VatInvoicePrint.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "invoicing/VatProgram.h"
#include "requests/OutsideRequests.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "common/Sql.h"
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

// The result of a file whose wait was left (its dialog closed, a window
// under it closed), watched for while the program runs: once it is whole
// it is recorded against the file's row, as a late result is, and the watch
// ends; so it does when the row is no longer waiting for a result.
class LeftFileWatch : public QObject {
public:
    LeftFileWatch(const QString& writeBack, const QString& office, const QString& file, const QStringList& books,
                  const QString& by)
        : QObject(QCoreApplication::instance()), writeBack_(writeBack), office_(office), file_(file), books_(books),
          by_(by)
    {
        connect(&timer_, &QTimer::timeout, this, &LeftFileWatch::look);
        timer_.start(frm增值税发票打印::LookMs);
    }

private:
    void look()
    {
        // Never inside another statement's transaction or its busy wait.
        if (Sql::Transaction::anyOpen())
            return;
        const auto bytes = program_.read(writeBack_, Vat::ResultFileName(FileNumberOf(file_)));
        if (!Whole(bytes))
            return;
        try {
            const QList<VatStore::Entry> rows =
                VatStore::filesAwaitingResult(DbConnection(), office_, {file_});
            if (!rows.isEmpty())
                VatStore::recordLateResult(DbConnection(), rows.first(), Vat::ParseResult(*bytes), books_, by_,
                                           Clock::now());
        } catch (const std::exception&) {
            // The next look tries again, less often each time.
            timer_.setInterval(qMin(timer_.interval() * 2, 60000));
            return;
        }
        timer_.stop();
        deleteLater();
    }

    FileVatProgram program_;
    QString writeBack_, office_, file_;
    QStringList books_;
    QString by_;
    QTimer timer_;
};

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

bool frm增值税发票打印::InFlight() const { return flight_ && !flight_->over() && flight_->id() == fileId_; }

VatStore::Answered frm增值税发票打印::Answering() const
{
    return {InFlight() ? flight_.get() : nullptr, fileId_, from_};
}

void frm增值税发票打印::Say(OutsideRequests::Said said, const QString& outcome)
{
    if (fileId_ == 0)
        return;
    const VatStore::Answered file = Answering();
    Trap([&] {
        VatStore::say(DbConnection(), file, {said, outcome}, LoginState.UserCode, Clock::now());
    }, ReportNumberBlank);
}

void frm增值税发票打印::LeaveUnknown()
{
    // Cancelled with the program's print read and not located: the file is
    // settled by that result before the payment goes again.
    const QString outcome = printed_.isEmpty() ? QStringLiteral("开票软件没有回写开票结果")
                                               : QStringLiteral("开票软件回写已开出发票") + printed_ +
                                                     QStringLiteral("，未定位即取消打印");
    if (InFlight())
        Trap([&] { VatStore::leave(flight_.get(), outcome); }, ReportNumberBlank);
    else
        Say(OutsideRequests::Said::Nothing, outcome);
    // A later export must not take this file's name: its late answer would
    // be read as the answer to another invoice.
    if (!adopted_)
        Trap([&] { VatStore::passFileNumber(DbConnection(), OfficeCode(), numbering_.start); }, ReportNumberBlank);
}

frm增值税发票打印::Unanswered frm增值税发票打印::WaitLeft(const QString& writeBack) const
{
    QStringList books;
    const QString type = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    if (BooksOf && Combo1->currentIndex() >= 0) {
        try {
            books = BooksOf(type);
        } catch (const std::exception&) {
            // A late print is then recorded without its book.
        }
    }
    return {fileId_, OfficeCode(), numbering_.start, LoginState.UserCode, writeBack,
            Vat::InterfaceFileName(fileNumber_), books};
}

void frm增值税发票打印::LeftUnanswered(const Unanswered& left, OutsideRequests::Flight* flight)
{
    // Nothing is shown: the window is gone or closing, or the program quits.
    try {
        VatStore::leaveUnknown(DbConnection(), flight, left.office, left.start, QStringLiteral("等待开票结果时窗口关闭"),
                               Clock::now());
    } catch (const std::exception&) {
        // The row stays sent: listed as unknown once its wait is surely over.
    }
    if (left.requestId != 0 && !QCoreApplication::closingDown())
        new LeftFileWatch(left.writeBack, left.office, left.file, left.books, left.userCode);
}

void frm增值税发票打印::done(int r)
{
    // Closed with a file sent and its ticket not completed: the program may
    // have printed it. An earlier file adopted, or one whose reply was taken
    // back, is left unknown as well, should it still stand sent.
    if (r != QDialog::Accepted && (InFlight() || ((adopted_ || replyTakenBack_) && fileId_ != 0)))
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
        fileId_ = row.id;
        from_ = OutsideRequests::From::Party;
        const auto bytes = program_->read(writeBack, Vat::ResultFileName(fileNumber));
        if (Whole(bytes)) {
            const Vat::Result result = Vat::ParseResult(*bytes);
            if (result.kind == Vat::Result::Failed) {
                Say(OutsideRequests::Said::NotMade, QStringLiteral("开票软件回写：开票失败"));
                continue; // nothing was printed for it
            }
            dirs_ = e.dirs;
            numbering_ = e.numbering;
            Adopt(row, fileNumber, OutsideRequests::From::Party);
            MsgBox::show(Vat::LateResultText(Vat::InterfaceFileName(fileNumber), result.number));
            Picture1->Locate(result.number);
            return false;
        }
        switch (MsgBox::show(Vat::UnknownQuestion(Vat::InterfaceFileName(fileNumber)), MsgBox::YesNoCancel)) {
        case MsgBox::Yes:
            dirs_ = e.dirs;
            numbering_ = e.numbering;
            Adopt(row, fileNumber, OutsideRequests::From::Operator);
            Picture1->OpenForHandLocation();
            return false;
        case MsgBox::No:
            from_ = OutsideRequests::From::Operator;
            Say(OutsideRequests::Said::NotMade, QStringLiteral("开票软件的记录中未开出"));
            continue;
        default:
            fileId_ = 0;
            return false;
        }
    }
    fileId_ = 0;
    return true;
}

void frm增值税发票打印::TakeLateResults(const QString& writeBack, bool quiet)
{
    const QString office = OfficeCode();
    if (writeBack.isEmpty() || office.isEmpty())
        return;
    const auto trap = [quiet](const std::function<void()>& work) {
        if (!quiet)
            return Trap(work, ReportNumberBlank);
        try {
            work();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    QStringList files;
    for (const QString& name : program_->answerFiles(writeBack))
        if (const QString file = Vat::AnsweredFile(name); !file.isEmpty())
            files << file;
    QList<VatStore::Entry> rows;
    if (files.isEmpty() ||
        !trap([&] { rows = VatStore::filesAwaitingResult(DbConnection(), office, files); }))
        return;
    const VatStore::Request mine = RequestOfScreen({});
    const QString type = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    QStringList told;
    for (const VatStore::Entry& row : rows) {
        // This payment's file whose outcome is not known is settled as the
        // operator's next export settles it, never taken for another's.
        if (row.state != State::Refused &&
            (row.id == fileId_ || !PaymentKnown() || VatStore::SamePayment(row.request, mine)))
            continue;
        const auto bytes = program_->read(writeBack, Vat::ResultFileName(FileNumberOf(row.request.code)));
        if (!Whole(bytes))
            continue;
        const Vat::Result result = Vat::ParseResult(*bytes);
        // The books of the type, where the printed number is looked for.
        QStringList books;
        if (result.kind == Vat::Result::Printed && BooksOf && !trap([&] { books = BooksOf(type); }))
            break;
        OutsideRequests::EndResult ended;
        if (!trap([&] { ended = VatStore::recordLateResult(DbConnection(), row, result, books, LoginState.UserCode,
                                                           Clock::now()); }))
            break;
        if (ended.ended == OutsideRequests::Ended::Moved && result.kind == Vat::Result::Printed)
            told << Vat::LateUnappliedText(row.request.code, result.number, row.state == State::Refused);
    }
    if (!told.isEmpty())
        MsgBox::show(told.join(QStringLiteral("\r\n")));
}

bool frm增值税发票打印::TakeOwnLateResult(const QString& writeBack)
{
    const VatStore::Request mine = RequestOfScreen({});
    const qint64 current = fileId_;
    const OutsideRequests::From currentFrom = from_;
    for (const VatStore::Entry& row : UnknownFiles()) {
        if (row.id != current && !(PaymentKnown() && VatStore::SamePayment(row.request, mine)))
            continue;
        const QString fileNumber = FileNumberOf(row.request.code);
        const auto bytes = program_->read(writeBack, Vat::ResultFileName(fileNumber));
        if (!Whole(bytes))
            continue;
        const Vat::Result result = Vat::ParseResult(*bytes);
        fileId_ = row.id;
        from_ = OutsideRequests::From::Party;
        if (result.kind == Vat::Result::Failed) {
            Say(OutsideRequests::Said::NotMade, QStringLiteral("开票软件回写：开票失败"));
            if (row.id != current) {
                fileId_ = current;
                from_ = currentFrom;
                continue;
            }
            // The file last exported failed after all: it is exported again.
            Picture1->hide();
            SetExportButtons(true);
            MsgBox::show(QStringLiteral("批量导出失败"));
            return false;
        }
        Adopt(row, fileNumber, OutsideRequests::From::Party);
        MsgBox::show(Vat::LateResultText(Vat::InterfaceFileName(fileNumber), result.number));
        Picture1->Locate(result.number);
        return true;
    }
    fileId_ = current;
    from_ = currentFrom;
    return false;
}

void frm增值税发票打印::LookAtWriteBack()
{
    // Not inside a handler's box, a wait (which looks itself) or another
    // statement's transaction.
    const QWidget* modal = QApplication::activeModalWidget();
    if (looking_ || waiting_ || !isVisible() || (modal && modal != this) || Sql::Transaction::anyOpen())
        return;
    if (writeBack_.isEmpty() || !WriteBackChanged(writeBack_))
        return;
    const QPointer<frm增值税发票打印> self(this);
    looking_ = true;
    TakeLateResults(writeBack_, true);
    if (self && Command1->isEnabled())
        TakeOwnLateResult(writeBack_);
    if (self)
        looking_ = false;
}

bool frm增值税发票打印::WriteBackChanged(const QString& dir)
{
    QString seen = program_->resultsSeen(dir);
    if (seen == lookedAt_)
        return false;
    lookedAt_ = std::move(seen);
    return true;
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

void frm增值税发票打印::Adopt(const VatStore::Entry& row, const QString& fileNumber, OutsideRequests::From from)
{
    fileId_ = row.id;
    from_ = from;
    fileNumber_ = fileNumber;
    adopted_ = true;
    printed_.clear();
    SetExportButtons(false);
    Command3->setEnabled(true);
}
