// The cashier window's ticket choice: types, books and numbers.
#include "cashier/Cashier.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "ledger/TicketStock.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "cashier/CashierWindowLook.h"

using Cashier::RowState;

using namespace CashierWindow;

void frm停车费收费::票据类型列表()
{
    const QSqlDatabase db = DbConnection();
    typeEntries_.clear();
    for (const TicketStock::TicketType& t : TicketStock::ticketTypes(db))
        typeEntries_ << Cashier::TicketEntry{t.code, t.name, t.noNumber ? Cashier::UnnumberedType : Cashier::NumberedType,
                                             t.lines};
    typeEntries_ << CashierStore::ticketFormats(db, LoginState.DeptCode);
    typeEntries_ << Cashier::TicketEntry{{}, {}, Cashier::NoTicketKind, 0};
    QStringList texts;
    {
        const QSignalBlocker block(Combo4);
        Combo4->clear();
        typeLineCounts_.clear();
        for (const Cashier::TicketEntry& e : typeEntries_) {
            Combo4->addItem(e.text(), e.kind);
            typeLineCounts_ << e.lines;
            texts << e.text();
        }
        Combo4->setCurrentIndex(-1);
    }
    sheet_.lines.limit = 1;
    // The type the VAT dialog saved last, when it saved one.
    std::optional<QString> saved;
    QFile file(ProgramFolder() + QLatin1Char('/') + kSavedTicketType);
    if (file.exists()) {
        saved = QString();
        if (file.open(QIODevice::ReadOnly))
            saved = Cashier::SavedTypeOf(file.readAll());
    }
    Combo4->setCurrentIndex(Cashier::PreselectedType(texts, saved));
}

void frm停车费收费::Combo4_Click()
{
    const int i = Combo4->currentIndex();
    if (i < 0)
        return;
    sheet_.lines.limit = Cashier::LineLimitOf(typeLineCounts_.value(i));
    Check6->setEnabled(true);
    Command4->setEnabled(true);
    Command2->setEnabled(true);
    const QStringList refusals = sheet_.rebuildLines();
    ShowLines();
    const int kind = ticketKind();
    const QString note = Cashier::TypeNote(kind);
    if (!note.isEmpty()) {
        TypeNote->setText(note);
        TypeNote->show();
    }
    if (Cashier::UnticksNoPrint(kind))
        Check6->setChecked(false);
    if (!Check6->isChecked()) {
        Label1[18]->setEnabled(false);
        Label1[19]->setEnabled(false);
        Combo5->setEnabled(false);
        Combo8->setEnabled(false);
    } else {
        Command16->setEnabled(false);
        Label1[18]->setEnabled(true);
        Label1[19]->setEnabled(true);
        {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->setCurrentIndex(-1);
            Combo8->setCurrentIndex(-1);
        }
        Combo5->setEnabled(true);
        Combo8->setEnabled(true);
        if (Cashier::HasBooks(kind)) {
            LoadTicketBooks();
        } else {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->clear();
            Combo8->clear();
        }
    }
    ShowRefusals(refusals);
}

void frm停车费收费::Check6_Click()
{
    if (Check6->isChecked()) {
        Command16->setEnabled(false);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1[18], Label1[19], Combo5, Combo8, DTPicker1, DTPicker2})
            w->setEnabled(true);
        if (Combo4->currentIndex() < 0 || recordsNoTicket())
            return;
        if (Cashier::HasBooks(ticketKind())) {
            LoadTicketBooks();
        } else {
            const QSignalBlocker b5(Combo5), b8(Combo8);
            Combo5->clear();
            Combo8->clear();
        }
        return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[18], Label1[19], Combo5, Combo8})
        w->setEnabled(false);
    // A printed ticket and its collection bear the day of the collection.
    DTPicker2->setDate(Clock::today());
    DTPicker1->setDate(Clock::today());
    DTPicker2->setEnabled(false);
    DTPicker1->setEnabled(false);
}

void frm停车费收费::Option2_Click(int index)
{
    if (index == 1) {
        Check2->setEnabled(true);
        Check6->setEnabled(true);
        return;
    }
    // An electronic invoice is never pre-issued nor a ticket in hand.
    Check2->setChecked(false);
    Check6->setChecked(false);
    Check2->setEnabled(false);
    Check6->setEnabled(false);
}

void frm停车费收费::LoadTicketBooks()
{
    const QString entry = Combo4->currentText();
    const QString typeCode = Cashier::CodeBeforeBlank(entry);
    const QString typeName = entry.split(QLatin1Char(' ')).value(1);
    const QSignalBlocker b5(Combo5), b8(Combo8);
    Combo5->clear();
    Combo8->clear();
    Trap(
        [&] {
            for (const QString& book : CashierStore::ticketBooks(DbConnection(), LoginState.DeptCode, typeCode))
                Combo5->addItem(book + QLatin1Char(' ') + typeName);
        },
        ReportDescriptionInfo);
    Combo5->setCurrentIndex(-1);
}

void frm停车费收费::Combo5_Click()
{
    if (Combo5->currentIndex() >= 0)
        LoadTicketNumbers();
}

void frm停车费收费::LoadTicketNumbers()
{
    const QString book = Cashier::CodeBeforeBlank(Combo5->currentText());
    WaitCursor hourglass;
    Trap(
        [&] {
            const QList<CashierStore::FreeNumber> numbers = CashierStore::freeNumbers(DbConnection(), book);
            Combo8->clear();
            for (const CashierStore::FreeNumber& n : numbers)
                Combo8->addItem(n.number, n.id);
            if (Combo8->count() > 0)
                Combo8->setCurrentIndex(0);
        },
        ReportDescription);
}
