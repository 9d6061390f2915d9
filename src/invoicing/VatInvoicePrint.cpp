#include "invoicing/VatInvoicePrint.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>

#include "invoicing/InvoicingStore.h"
#include "invoicing/VatInvoicePrintLocationPanel.h"
#include "invoicing/VatProgram.h"
#include "invoicing/VatStore.h"
#include "requests/RequestHost.h"
#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/ExchangeWait.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

const QString kCaption = QStringLiteral("增值税发票打印");
const QString kTypeFile = QStringLiteral("ZPDYPJLX.INI");
const QString kVersionFile = QStringLiteral("商品编码版本号.BBH");
const QString kCallerCashier = QStringLiteral("前台收款");

QString programFile(const QString& name) { return QDir(ProgramFolder()).filePath(name); }

std::optional<QByteArray> readProgramFile(const QString& name)
{
    QFile f(programFile(name));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

// Replaces a small file of the program folder whole; false after telling why.
bool writeProgramFile(const QString& name, const QByteArray& bytes)
{
    QSaveFile f(programFile(name));
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    MsgBox::show(QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(programFile(name)) + QStringLiteral("”：")
                 + f.errorString());
    return false;
}

// The office's name, as the caller tagged the buyer grid ("code name").
QString officeName(const QObject* buyer) { return Ui::tag(buyer).section(QLatin1Char(' '), 1, 1); }

QList<Vat::Line> linesOf(const FlexGrid* grid)
{
    QList<Vat::Line> out;
    for (int r = 1; r < grid->Rows(); ++r) {
        const auto t = [&](int c) { return grid->TextMatrix(r, c); };
        out << Vat::Line{t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8)};
    }
    return out;
}

// The invoice as the screen holds it (its lines, its buyer, the goods-code
// version), under the file number given.
Vat::Invoice invoiceOf(const FlexGrid* lines, const FlexGrid* buyer, const QLineEdit* version, const QString& fileNumber)
{
    Vat::Invoice invoice;
    invoice.fileNumber = fileNumber;
    for (int r = 1; r <= 5; ++r)
        invoice.buyer[r - 1] = buyer->TextMatrix(r, 1);
    invoice.userName = LoginState.UserName.trimmed();
    invoice.goodsVersion = version->text();
    invoice.lines = linesOf(lines);
    return invoice;
}

} // namespace

frm增值税发票打印::frm增值税发票打印(QWidget* parent, std::shared_ptr<VatProgram> program)
    : QDialog(parent), program_(program ? std::move(program) : std::make_shared<FileVatProgram>())
{
    // The caption Label1(i), placed in twips.
    const auto Label1At = [this](int i, const QString& caption, double l, double t, double w) {
        Label1[i] = Ui::label(this, Ui::indexed(QStringLiteral("Label1"), i), caption, l, t, w);
    };
    setObjectName(QStringLiteral("frm增值税发票打印"));
    setWindowTitle(kCaption);
    setModal(true);
    Twips::resize(this, 10200, 9180);

    Label1At(0, QStringLiteral("增票类型"), 120, 165, 5160);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 5400, 120, 4680, 360);
    Label1At(1, QStringLiteral("发票项目明细"), 120, 600, 3000);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 900, 9960, 2400);
    Label1At(2, QStringLiteral("合计："), 120, 3420, 9960);
    MSFlexGrid2 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid2"), {}, 120, 3840, 6360, 2040);
    Label1At(10, QStringLiteral("商品编码版本号"), 6600, 3885, 1560);
    Text2 = Ui::make<QLineEdit>(this, QStringLiteral("Text2"), QStringLiteral("10.0"), 8220, 3840, 900, 330);
    Command8 = Ui::make<QPushButton>(this, QStringLiteral("Command8"), QStringLiteral("保存"), 9180, 3825, 900, 360);
    Command1 = Ui::make<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("批量导出文件"), 6600, 4440, 1680, 420);
    Command5 = Ui::make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("手动导出文件"), 8400, 4440, 1680, 420);
    Command3 = Ui::make<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("取消打印"), 6600, 5040, 3480, 420);

    Picture1 = new TicketLocationPanel(this);
    Label1[3] = Picture1->Label1_3;
    Label1[4] = Picture1->Label1_4;
    Label1[5] = Picture1->Label1_5;
    Label1[6] = Picture1->Label1_6;
    Label1[7] = Picture1->Label1_7;
    Label1[8] = Picture1->Label1_8;

    // Enter belongs to the number box (location); it never presses a
    // button of the dialog as well.
    Ui::noDefaultButton(this);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frm增值税发票打印::Combo1_Click);
    connect(Command8, &QPushButton::clicked, this, &frm增值税发票打印::Command8_Click);
    connect(Command1, &QPushButton::clicked, this, &frm增值税发票打印::Command1_Click);
    connect(Command5, &QPushButton::clicked, this, &frm增值税发票打印::ManualExport);
    connect(Command3, &QPushButton::clicked, this, [this] { reject(); });
    connect(Picture1, &TicketLocationPanel::BooksWanted, this, &frm增值税发票打印::LocationFailed);
    connect(Picture1, &TicketLocationPanel::CompleteClicked, this, &frm增值税发票打印::Command2_Click);
    connect(Picture1, &TicketLocationPanel::ExportFailedClicked, this, &frm增值税发票打印::Command7_Click);
}

void frm增值税发票打印::Form_Load()
{
    MSFlexGrid1->setCols(9);
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setFormatString(QStringLiteral("^项目|^规格型号|^单位|^数量|^单价|^金额|^税率|^税额|"));
    const int widths[] = {1500, 2880, 600, 600, 1200, 1200, 700, 1000, 0};
    for (int c = 0; c < 9; ++c) {
        MSFlexGrid1->setColWidth(c, widths[c]);
        MSFlexGrid1->setColAlignment(c, FlexGrid::CenterCenter);
    }
    MSFlexGrid2->setCols(2);
    MSFlexGrid2->setRows(6);
    MSFlexGrid2->setFixedRows(1);
    MSFlexGrid2->setFixedCols(1);
    MSFlexGrid2->setFormatString(QStringLiteral("^内容名称|^内容"));
    MSFlexGrid2->setColWidth(0, 1500);
    MSFlexGrid2->setColWidth(1, 4700);
    for (int c = 0; c < 2; ++c)
        MSFlexGrid2->setColAlignment(c, FlexGrid::CenterCenter);
    const char16_t* names[] = {u"名称", u"纳税人税别号", u"地址、电话", u"开户行及账号", u"备注"};
    for (int r = 1; r <= 5; ++r)
        MSFlexGrid2->setTextMatrix(r, 0, QString::fromUtf16(names[r - 1]));

    票据类型列表();
    if (const auto bytes = readProgramFile(kVersionFile)) {
        const QString version = Vat::FirstField(*bytes);
        if (!version.isEmpty())
            Text2->setText(version);
    }
}

void frm增值税发票打印::票据类型列表()
{
    QList<TicketStock::TicketType> types;
    if (!Trap([&] { types = TicketStock::ticketTypes(DbConnection()); }, ReportNumberBlank))
        return;
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        for (const TicketStock::TicketType& t : types)
            Combo1->addItem(t.code.trimmed() + QLatin1Char(' ') + t.name);
        Combo1->setCurrentIndex(-1);
    }
    const auto saved = readProgramFile(kTypeFile);
    if (!saved)
        return;
    const QString type = Vat::FirstField(*saved);
    Ui::setTag(Label1[0], type);
    if (type.isEmpty())
        return;
    const int i = Combo1->findText(type, Qt::MatchExactly);
    if (i >= 0)
        Combo1->setCurrentIndex(i);
}

void frm增值税发票打印::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    const QString entry = Combo1->currentText();
    if (entry != Ui::tag(Label1[0])) {
        const QString question = QStringLiteral("您选择了") + entry +
                                 QStringLiteral("这个票据类型，为增票的票据类型，是否要保存这个选择？\r\n"
                                                "(保存这个选择后，以后每次进入这个窗体时就不必选择了)\r\n\r\n"
                                                "[是] 保存     [否] 不保存");
        if (MsgBox::show(question, MsgBox::YesNo) == MsgBox::Yes && writeProgramFile(kTypeFile, Vat::OneLineFile(entry)))
            Ui::setTag(Label1[0], entry);
    }
    LoadVatTicketBooks();
}

void frm增值税发票打印::Command8_Click()
{
    if (Text2->text().trimmed().isEmpty()) {
        MsgBox::show(QStringLiteral("请输入商品编码版本号"));
        return;
    }
    writeProgramFile(kVersionFile, Vat::OneLineFile(Text2->text()));
}

void frm增值税发票打印::SetExportButtons(bool on)
{
    Command1->setEnabled(on);
    Command5->setEnabled(on);
}

std::optional<frm增值税发票打印::Export> frm增值税发票打印::PrepareExport(bool manual)
{
    if (Combo1->currentIndex() < 0) {
        MsgBox::show(Vat::NoTypeText);
        return std::nullopt;
    }
    Export e;
    const QString code = OfficeCode();
    const QString cfg = InterfaceDirs::fileName(code);
    bool present = false;
    if (!cfg.isEmpty()) {
        e.dirs = InterfaceDirs::read(ProgramFolder(), code, officeName(MSFlexGrid2));
        present = QFileInfo(programFile(cfg)).isFile();
    }
    if (!present) {
        MsgBox::show(Vat::NoConfigText(QDir::toNativeSeparators(programFile(cfg.isEmpty() ? QStringLiteral(".Cfg") : cfg))));
        return std::nullopt;
    }
    QString dirRefusal = Vat::DirectoryRefusal(e.dirs, manual, [](const QString& d) { return QFileInfo(d).isDir(); });
    // The file may have been edited since it was saved: the directories an
    // export writes to and clears are checked each time.
    if (dirRefusal.isEmpty())
        dirRefusal = InterfaceDirs::exportRefusal(e.dirs, manual, ProgramFolder(), InvoicingStore::dataFolder(DbConnection()));
    if (!dirRefusal.isEmpty()) {
        MsgBox::show(dirRefusal);
        return std::nullopt;
    }
    InvoicingStore::Numbering n;
    if (!Trap([&] { n = InvoicingStore::numbering(DbConnection(), code); }, ReportNumberBlank))
        return std::nullopt;
    const auto numbering = Vat::NumberingOf(n.prefix, n.start);
    if (!numbering) {
        MsgBox::show(Vat::NoNumberingText);
        return std::nullopt;
    }
    e.numbering = *numbering;
    const QString goods = Vat::GoodsCodeRefusal(linesOf(MSFlexGrid1));
    if (!goods.isEmpty()) {
        MsgBox::show(goods);
        return std::nullopt;
    }
    const QString encoding = Vat::EncodingRefusal(
        invoiceOf(MSFlexGrid1, MSFlexGrid2, Text2, Vat::FileNumber(e.numbering.prefix, e.numbering.start)));
    if (!encoding.isEmpty()) {
        MsgBox::show(encoding);
        return std::nullopt;
    }
    return e;
}

VatFileParty::HandOff frm增值税发票打印::HandOffOfScreen(const QString& writeBack) const
{
    VatFileParty::HandOff h;
    h.payment = Payment;
    h.office = OfficeCode();
    h.operatorCode = LoginState.UserCode;
    h.invoice = invoiceOf(MSFlexGrid1, MSFlexGrid2, Text2, {});
    if (Combo1->currentIndex() >= 0)
        h.typeCode = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    h.booksOf = BooksOf;
    h.check = CheckMonths;
    h.program = program_;
    h.writeBack = writeBack;
    const QPointer<const frm增值税发票打印> self(this);
    h.mayLocate = [self] { return self && self->MayLocate(); };
    h.busy = waiting_ || matched_.open();
    return h;
}

bool frm增值税发票打印::MayLocate() const { return isVisible() && !waiting_ && Command1->isEnabled(); }

std::shared_ptr<VatFileParty> frm增值税发票打印::建立接口文件(bool manual, const Export& e)
{
    VatFileParty::HandOff h = HandOffOfScreen(e.dirs[1].trimmed());
    h.exportDir = e.dirs[manual ? 3 : 0].trimmed();
    h.manual = manual;
    h.numbering = e.numbering;
    std::shared_ptr<VatFileParty> party;
    Trap([&] { party = VatFileParty::exported(DbConnection(), h); }, ReportNumberBlank);
    return party;
}

void frm增值税发票打印::Command1_Click()
{
    const auto e = PrepareExport(false);
    if (!e)
        return;
    const QString writeBack = e->dirs[1].trimmed();
    const QPointer<frm增值税发票打印> self(this);
    // What the program left for earlier files first: this payment's print is
    // located before anything is exported again.
    exporting_ = true;
    HearNow();
    if (!self)
        return;
    exporting_ = false;
    if (matched_.open())
        return;
    SetExportButtons(false);
    Command3->setEnabled(false);
    QString error;
    std::shared_ptr<VatFileParty> party;
    if (Trap([&] { error = program_->clearExchangeFiles(writeBack, VatStore::unknownResults(DbConnection(), OfficeCode())); },
             ReportNumberBlank) &&
        error.isEmpty())
        party = 建立接口文件(false, *e);
    if (!party) {
        if (!error.isEmpty())
            MsgBox::show(error);
        SetExportButtons(true);
        Command3->setEnabled(true);
        return;
    }
    party_ = party;
    run_ = 0;
    const QString shown = Label1[3]->text();
    const bool noted = Label1[7]->isVisible();
    Label1[3]->setText(QStringLiteral("自动导入，导入文件：") + Vat::InterfaceFileName(party->file().fileNumber));
    Label1[7]->show();
    OutsideRequests::Asked asked;
    waiting_ = true;
    const bool run = Trap([&] {
        // Its late answers come as the hearing's do (Heard).
        asked = OutsideRequests::Host::run(DbConnection(), this, party);
    }, ReportNumberBlank);
    using End = OutsideRequests::Asked::End;
    if (!self)
        return;
    waiting_ = false;
    if (run && asked.end != End::Refused && asked.end != End::Found && asked.end != End::PutOff)
        run_ = asked.id;
    if (run && asked.end == End::Left) {
        // The dialog closes, or the program quits: the program may print it
        // yet, and its late result is still recorded. The windows under it
        // whose close was put off close now.
        QDialog::reject();
        Exchange::closeWindows(asked.putOff);
        return;
    }
    if (run && (asked.end == End::Found || asked.end == End::PutOff)) {
        // Nothing went: the labels say what they said.
        Label1[3]->setText(shown);
        Label1[7]->setVisible(noted);
    }
    if (!run) {
        SetExportButtons(true);
        Command3->setEnabled(true);
        return;
    }
    HearNow();
    if (self)
        ShowRun(asked, party);
}

void frm增值税发票打印::ShowRun(const OutsideRequests::Asked& asked, const std::shared_ptr<VatFileParty>& party)
{
    using End = OutsideRequests::Asked::End;
    using OutsideRequests::Said;
    if (asked.end == End::Answered && asked.toMatch) {
        matched_ = asked.matched;
        if (party->file().manual)
            Picture1->OpenForManualExport();
        else
            Picture1->Locate(asked.reply.made.number);
        return;
    }
    SetExportButtons(true);
    Command3->setEnabled(true);
    if (asked.end == End::Found || asked.end == End::PutOff) {
        // An earlier file of this payment had no outcome, and the operator
        // found it printed in the program's records: located here by hand
        // (its result, had the program left one, was heard before this).
        if (asked.end == End::Found && asked.matched) {
            party_ = party;
            matched_ = asked.matched;
            SetExportButtons(false);
            ChooseTypeOfFile(asked.id);
            Picture1->OpenForHandLocation();
        }
        return;
    }
    if (asked.end == End::Refused || asked.end == End::NotSent) {
        MsgBox::show(asked.refused ? asked.refused->text : asked.sendError);
    } else if (asked.error) {
        ReportNumberBlank(*asked.error);
    } else if (party->file().manual) {
        MsgBox::show(asked.sendError);
    } else if (asked.end == End::Answered && asked.reply.said == Said::NotMade) {
        Command3->setEnabled(false);
        MsgBox::show(QStringLiteral("批量导出失败"));
    } else if (asked.end == End::Answered && asked.came && asked.reply.said == Said::Nothing) {
        // Located by hand, the ticket answers this file still; exported
        // again, the file is settled first; cancelled, it stays unknown.
        Trap([&] {
            matched_ = OutsideRequests::Host::match(DbConnection(), this, party, asked.answered.end.entry,
                                                    OutsideRequests::From::Operator);
        }, ReportNumberBlank);
        Picture1->OpenForHandLocation();
        MsgBox::show(Vat::NoResultFileText(Vat::ResultFileName(party->file().fileNumber)));
    } else {
        // No answer is not a refusal: the program may print it yet. The file
        // stays the one to settle before anything is exported again; its
        // result coming while this is said is located once it is read.
        const OutsideRequests::HoldLate hold(asked.id);
        MsgBox::show(Vat::UnknownText(VatFileParty::WaitSeconds));
    }
}

void frm增值税发票打印::LocationFailed()
{
    LoadVatTicketBooks();
    // The operator types the number again, or cancels: never a dialog with
    // no way on.
    if (!waiting_)
        Command3->setEnabled(true);
}

void frm增值税发票打印::ManualExport()
{
    const auto e = PrepareExport(true);
    if (!e)
        return;
    const QPointer<frm增值税发票打印> self(this);
    exporting_ = true;
    HearNow();
    if (!self)
        return;
    exporting_ = false;
    if (matched_.open())
        return;
    const QString dir = e->dirs[3].trimmed();
    QString error = program_->makeDirectory(dir);
    if (error.isEmpty())
        Trap([&] { error = program_->clearExchangeFiles(dir, VatStore::unknownResults(DbConnection(), OfficeCode())); },
             ReportNumberBlank);
    if (!error.isEmpty()) {
        MsgBox::show(error);
        return;
    }
    SetExportButtons(false);
    Command3->setEnabled(false);
    Picture1->Command2->setEnabled(false);
    const std::shared_ptr<VatFileParty> party = 建立接口文件(true, *e);
    OutsideRequests::Asked asked;
    // The operator imports it and says what became of it.
    if (!party || !Trap([&] { asked = OutsideRequests::Host::run(DbConnection(), this, party); }, ReportNumberBlank)) {
        SetExportButtons(true);
        Command3->setEnabled(true);
        return;
    }
    party_ = party;
    using End = OutsideRequests::Asked::End;
    run_ = asked.end != End::Refused && asked.end != End::Found && asked.end != End::PutOff ? asked.id : 0;
    if (asked.end == End::Answered && asked.toMatch)
        // The operator reads the file's name, not where this machine keeps it.
        Label1[3]->setText(QStringLiteral("手动导入，导入文件：") + Vat::InterfaceFileName(party->file().fileNumber));
    if (self)
        ShowRun(asked, party);
}

void frm增值税发票打印::Command7_Click()
{
    // The file is not printed: its handle is left with it, the dialog free
    // to export again (what could not be written stays unknown, asked
    // before its payment's next file goes).
    if (matched_.open()) {
        Trap([&] { matched_.confirm({OutsideRequests::Said::NotMade, QStringLiteral("手动导入失败")}); },
             ReportNumberBlank);
        Trap([&] { matched_.leaveUnknown(); }, ReportNumberBlank);
    }
    if (MsgBox::show(QStringLiteral("是否继续尝试打印？"), MsgBox::YesNo) != MsgBox::Yes) {
        QDialog::reject();
        return;
    }
    Picture1->hide();
    SetExportButtons(true);
    Command3->setEnabled(true);
}

// ---- location, voiding, completion ----

void frm增值税发票打印::ChooseTypeOfFile(qint64 requestId)
{
    QString code;
    if (!Trap([&] { code = VatStore::fileType(DbConnection(), requestId); }, ReportNumberBlank) || code.isEmpty())
        return;
    for (int i = 0; i < Combo1->count(); ++i)
        if (Combo1->itemText(i).section(QLatin1Char(' '), 0, 0).compare(code, Qt::CaseInsensitive) == 0) {
            if (i == Combo1->currentIndex())
                return;
            // Chosen for this file, not saved as the desk's choice.
            {
                const QSignalBlocker quiet(Combo1);
                Combo1->setCurrentIndex(i);
            }
            LoadVatTicketBooks();
            return;
        }
}

void frm增值税发票打印::LoadVatTicketBooks()
{
    Picture1->ClearBooks(Combo1->currentText());
    if (Combo1->currentIndex() < 0 || !BooksOf)
        return;
    const QString type = Combo1->currentText().section(QLatin1Char(' '), 0, 0);
    QStringList books;
    if (!Trap([&] { books = BooksOf(type); }, ReportNumberBlank))
        return;
    Picture1->ListBooks(books);
}

void frm增值税发票打印::Command2_Click()
{
    const std::optional<TicketLocationPanel::Located> located = Picture1->LocatedTicket();
    if (!located || !party_ || !matched_.open()) {
        MsgBox::show(QStringLiteral("请定位票据"));
        return;
    }
    const QString& book = located->book;
    const QString& number = located->number;
    // The program's print is completed on the number it printed, never on
    // another the operator located in its place.
    const QString printed =
        matched_.from() == OutsideRequests::From::Party ? matched_.reply().made.number : QString();
    if (!printed.isEmpty() && number != printed) {
        // What the program printed is kept made and unapplied on its own
        // number; the payment is invoiced again on a file of its own.
        bool kept = false;
        if (!Trap([&] { kept = party_->keepUnlocated(matched_); }, ReportNumberBlank))
            return;
        if (!kept) {
            MsgBox::show(QStringLiteral("这个接口文件的开票结果已由其他收费点处理，本次未完成，请重新核对"));
            return;
        }
        Picture1->hide();
        SetExportButtons(true);
        Command3->setEnabled(true);
        MsgBox::show(Vat::NotThePrintText(printed, number));
        return;
    }
    VatStore::Completion done = VatStore::Completion::TicketTaken;
    // The cashier records the collection after the dialog: until then the
    // file's row says the invoice is not yet recorded.
    const bool cashier = Ui::tag(this) == kCallerCashier;
    // Failing, nothing was written: the file stays as it was, completed
    // again or left unknown as the dialog goes.
    // The start number moves past this dialog's own file; an earlier file
    // located had its name passed already.
    const std::optional<qint32> startRead =
        matched_.id() == run_ ? std::optional<qint32>(party_->file().start) : std::nullopt;
    if (!Trap([&] {
            done = VatStore::complete(DbConnection(), OfficeCode(), startRead, book, number, located->id, matched_,
                                      cashier);
        }, ReportNumberBlank))
        return;
    if (done == VatStore::Completion::RequestSettled) {
        MsgBox::show(QStringLiteral("这个接口文件的开票结果已由其他收费点处理，本次未完成，请重新核对"));
        return;
    }
    if (done != VatStore::Completion::Done) {
        MsgBox::show(QStringLiteral("票据") + number + QStringLiteral("已被使用，请另选票据"));
        LoadVatTicketBooks();
        return;
    }
    if (cashier && HandBackSlot) {
        // The file's row goes with the ticket, for the recording to settle.
        QString handBack = book + QLatin1Char(',') + number + QLatin1Char(',') + QString::number(located->id);
        if (matched_.id() != 0)
            handBack += QLatin1Char(',') + QString::number(matched_.id());
        Ui::setTag(HandBackSlot, handBack);
    }
    accept();
}
