/*
 * Builds the ticket location panel of the VAT invoice dialog and runs the location of a printed
 * number. 票据定位 searches the books in Combo2 for the number and replaces them with the books that
 * hold it free. It then selects the first of those books, which runs Combo2_Click and so
 * LoadNumbersToVerify. That call stores the located ticket's ID in Text1's Tag and lists the free
 * numbers below it in List1 to be voided. 打印完成 is enabled only while that ID is set and Text1
 * still holds locatedNumber_; Command4 voids the selected numbers and reloads the list.
 */
#include "invoicing/VatInvoicePrintLocationPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "invoicing/VatExchange.h"
#include "invoicing/VatStore.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "requests/OutsideRequests.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"

namespace {

// The status caption: ShowLocated appends the located book and number to it, and ClearBooks puts
// it back alone.
const QString kLocated = QStringLiteral("自动定位票据为：");
const QString kLocateFailed = QStringLiteral("票据定位失败，请核对票据的编号是否正确");
// The key code that Text1_KeyPress accepts; pressing Return in Text1 passes it so that typing and
// 核对 both start a location.
constexpr int kEnter = 13;

QLabel* label1(QWidget* panel, int i, const QString& caption, double l, double t, double w)
{
    return Ui::label(panel, Ui::indexed(QStringLiteral("Label1"), i), caption, l, t, w);
}

} // namespace

// All positions are in twips; 打印完成 and 标志为废票 start disabled, and 导出成功 / 导出失败 stay hidden until
// OpenForManualExport.
TicketLocationPanel::TicketLocationPanel(QWidget* dialog) : QFrame(dialog)
{
    Ui::makePanel(this, QStringLiteral("Picture1"), 120, 6000, 9960, 3060, Ui::PanelBorder::Raised);
    Label1_3 = label1(this, 3, kLocated, 120, 90, 9720);
    Label1_3->setWordWrap(true);
    Twips::place(Label1_3, 120, 60, 9720, 480);
    Label1_4 = label1(this, 4, QStringLiteral("票据"), 120, 660, 600);
    Text1 = Ui::make<QLineEdit>(this, QStringLiteral("Text1"), {}, 720, 615, 1980, 330);
    Command9 = Ui::make<QPushButton>(this, QStringLiteral("Command9"), QStringLiteral("核对"), 2760, 600, 900, 360);
    Label1_5 = label1(this, 5, kLocated, 3780, 660, 6060);
    Label1_7 = label1(this, 7, QStringLiteral("如果未能自动定位您可以输入票据编号。"), 120, 1080, 6000);
    Label1_8 = label1(this, 8, QStringLiteral("票据入库单"), 120, 1530, 1200);
    Combo2 = Ui::make<QComboBox>(this, QStringLiteral("Combo2"), {}, 1320, 1485, 2400, 360);
    Label1_6 = label1(this, 6, QStringLiteral("可能是废票处理"), 3900, 1530, 1680);
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 5640, 1485, 2460, 1440);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("标志为废票"), 8220, 1485, 1620, 420);
    Command4->setEnabled(false);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("打印完成"), 120, 2460, 1560, 420);
    Command2->setEnabled(false);
    Command6 = Ui::make<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("导出成功"), 1800, 2460, 1440, 420);
    Command7 = Ui::make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("导出失败"), 3360, 2460, 1440, 420);
    Command6->hide();
    Command7->hide();

    connect(Text1, &QLineEdit::returnPressed, this, [this] {
        int key = kEnter;
        Text1_KeyPress(key);
    });
    connect(Text1, &QLineEdit::textChanged, this, &TicketLocationPanel::Text1_Change);
    connect(Command9, &QPushButton::clicked, this, &TicketLocationPanel::Command9_Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &TicketLocationPanel::Combo2_Click);
    connect(Command4, &QPushButton::clicked, this, &TicketLocationPanel::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &TicketLocationPanel::CompleteClicked);
    connect(Command6, &QPushButton::clicked, this, &TicketLocationPanel::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &TicketLocationPanel::ExportFailedClicked);
}

void TicketLocationPanel::Open()
{
    show();
    raise();
}

void TicketLocationPanel::ClearBooks(const QString& typeEntry)
{
    typeEntry_ = typeEntry;
    {
        // The blocker stops the clear from firing Combo2_Click, which would otherwise load numbers
        // with no book chosen.
        const QSignalBlocker quiet(Combo2);
        Combo2->clear();
    }
    List1->clear();
    // The ticket shown as located is located no more.
    if (!Ui::tag(Text1).isEmpty())
        Label1_5->setText(kLocated);
    Ui::setTag(Text1, QString());
    locatedNumber_.clear();
    Command2->setEnabled(false);
}

void TicketLocationPanel::ListBooks(const QStringList& books)
{
    const QSignalBlocker quiet(Combo2);
    Combo2->addItems(books);
    // Index -1 chooses no book, so LocatedTicket returns none until a location picks one.
    Combo2->setCurrentIndex(-1);
}

void TicketLocationPanel::Locate(const QString& number)
{
    // Setting the text runs Text1_Change, which turns 打印完成 off when the number differs from the
    // last one located.
    Text1->setText(number);
    // The panel is in front before location speaks.
    Open();
    票据定位();
}

void TicketLocationPanel::OpenForHandLocation()
{
    Text1->clear();
    Label1_5->setText(QStringLiteral("请手动定位票据编号"));
    Open();
}

void TicketLocationPanel::OpenForManualExport()
{
    Label1_7->hide();
    Label1_5->setText(QStringLiteral("请定位票据"));
    Command6->show();
    Command7->show();
    Open();
}

std::optional<TicketLocationPanel::Located> TicketLocationPanel::LocatedTicket() const
{
    const QString id = Ui::tag(Text1);
    // All three must hold: a book chosen, a free ticket's ID in the Tag, and the text unchanged
    // since the location.
    if (Combo2->currentIndex() < 0 || id.isEmpty() || Text1->text() != locatedNumber_)
        return std::nullopt;
    return Located{Combo2->currentText(), Text1->text(), id.toLongLong()};
}

void TicketLocationPanel::Text1_KeyPress(int& keyAscii)
{
    if (keyAscii == kEnter)
        票据定位();
}

void TicketLocationPanel::Command9_Click() { 票据定位(); }

void TicketLocationPanel::Text1_Change()
{
    // A number changed since its location is not the one located.
    if (Text1->text() != locatedNumber_)
        Command2->setEnabled(false);
}

void TicketLocationPanel::Command6_Click() { MsgBox::show(QStringLiteral("请输入票据编号，输入完成后请按回车键")); }

void TicketLocationPanel::票据定位()
{
    // Combo2 is empty when no type's books were listed; after a failed location, BooksWanted has
    // asked the dialog to refill it.
    if (Combo2->count() == 0) {
        // No type chosen names no type's books.
        MsgBox::show(typeEntry_.trimmed().isEmpty() ? Vat::NoTypeText
                                                    : QStringLiteral("没有领用过 ") + typeEntry_ + QStringLiteral(" 票据"));
        return;
    }
    const QString number = Text1->text();
    QStringList books;
    for (int i = 0; i < Combo2->count(); ++i)
        books << Combo2->itemText(i);
    QStringList found;
    // A number that is not all digits skips the query, so found stays empty and the failure
    // message follows; a database failure is reported by Trap and leaves the books as they were.
    if (Vat::IsDigits(number) && !Trap([&] { found = VatStore::locate(DbConnection(), number, books); }, ReportNumberBlank))
        return;
    {
        // The books are replaced by those holding the number free, with the signal blocked so
        // clearing does not load numbers.
        const QSignalBlocker quiet(Combo2);
        Combo2->clear();
        Combo2->addItems(found);
        Combo2->setCurrentIndex(-1);
    }
    if (found.isEmpty()) {
        MsgBox::show(kLocateFailed);
        // The next attempt searches every book of the type again.
        emit BooksWanted();
        return;
    }
    // locatedNumber_ is set before the unblocked setCurrentIndex(0), which fires Combo2_Click;
    // LoadNumbersToVerify compares Text1 with it, so the reverse order would leave 打印完成 off.
    locatedNumber_ = number;
    Combo2->setCurrentIndex(0);
}

void TicketLocationPanel::Combo2_Click()
{
    if (Combo2->currentIndex() >= 0)
        LoadNumbersToVerify();
}

void TicketLocationPanel::LoadNumbersToVerify()
{
    QList<VatStore::FreeTicket> free;
    {
        // The hourglass covers only the query; on failure the list and Tag keep their previous
        // state.
        WaitCursor hourglass;
        if (!Trap([&] { free = VatStore::numbersToVerify(DbConnection(), Combo2->currentText(), Text1->text()); },
                  ReportDescription))
            return;
    }
    List1->clear();
    // The Tag is cleared first, so a located number that is no longer free leaves no ID and 打印完成
    // stays off.
    Ui::setTag(Text1, QString());
    // The last entry is the located ticket itself, when it is still free.
    if (!free.isEmpty() && free.last().number == Text1->text()) {
        // With free numbers 0341, 0342 and 0345 and Text1 holding 0345, the Tag takes the ID of
        // 0345 and List1 shows 0341 and 0342.
        Ui::setTag(Text1, QString::number(free.last().id));
        free.removeLast();
    }
    ShowLocated();
    for (const VatStore::FreeTicket& t : free) {
        auto* item = new QListWidgetItem(t.number, List1);
        item->setData(Qt::UserRole, t.id);
    }
    Command2->setEnabled(!Ui::tag(Text1).isEmpty() && Text1->text() == locatedNumber_);
    Command4->setEnabled(false);
    // 标志为废票 is enabled only when there are numbers below the located one to void, and the operator
    // is asked to check the book.
    if (List1->count() > 0) {
        Command4->setEnabled(true);
        MsgBox::show(QStringLiteral("请核对票据入库单编号"));
    }
}

void TicketLocationPanel::ShowLocated()
{
    QString located = kLocated;
    if (!Ui::tag(Text1).isEmpty())
        located += OutsideRequests::ticketText(Combo2->currentText(), Text1->text());
    Label1_5->setText(located);
}

void TicketLocationPanel::Command4_Click()
{
    // The selected rows' ticket IDs come from each item's Qt::UserRole data.
    QList<qint64> ids;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            ids << List1->item(i)->data(Qt::UserRole).toLongLong();
    if (ids.isEmpty()) {
        MsgBox::show(QStringLiteral("您没有选择任何要标志为作废的票据"));
        return;
    }
    bool done = false;
    if (!Trap([&] { done = VatStore::voidTickets(DbConnection(), Combo2->currentText(), ids, Clock::now(), LoginState.UserCode); },
              ReportNumberBlank))
        return;
    // A false result is reported as nothing voided; the list is reloaded in both cases so it shows
    // the books' current free numbers.
    if (!done) {
        MsgBox::show(QStringLiteral("所选票据已被其他收费点使用或作废，本次未作废任何票据，请重新核对"));
        LoadNumbersToVerify();
        return;
    }
    LoadNumbersToVerify();
    MsgBox::show(QStringLiteral("作废处理完成"));
}
