// The cashier window's ticket choice: types, books and numbers.
#include "cashier/Cashier.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include "ledger/TicketStock.h"
#include "platform/Errors.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "cashier/CashierWindowLook.h"

using Cashier::RowState;

using namespace CashierWindow;

// The list is the database's ticket types (numbered or not), then the department's formats, then
// one empty no-ticket entry, always last, which RecordsNoTicket relies on.
void frm停车费收费::票据类型列表()
{
    const QSqlDatabase db = DbConnection();
    // The entries change only with the list: ticketEntries() is always what the panel offers.
    QList<Cashier::TicketEntry> entries;
    for (const TicketStock::TicketType& t : TicketStock::ticketTypes(db))
        entries << Cashier::TicketEntry{t.code, t.name, t.noNumber ? Cashier::UnnumberedType : Cashier::NumberedType, t.lines};
    entries << CashierStore::ticketFormats(db, LoginState.DeptCode);
    entries << Cashier::TicketEntry{{}, {}, Cashier::NoTicketKind, 0};
    typeEntries_ = entries;
    QStringList texts;
    for (const Cashier::TicketEntry& e : typeEntries_)
        texts << e.text();
    // One line is allowed until a chosen type's limit replaces it in Combo4_Click.
    sheet_.lines.limit = 1;
    // The type the VAT dialog saved last, when it saved one.
    std::optional<QString> saved;
    QFile file(ProgramFolder() + QLatin1Char('/') + kSavedTicketType);
    // A saved file that exists but cannot be opened still counts as saved, with an empty value,
    // which is not the same as no file at all.
    if (file.exists()) {
        saved = QString();
        if (file.open(QIODevice::ReadOnly))
            saved = Cashier::SavedTypeOf(file.readAll());
    }
    Picture4->ListTypes(typeEntries_, Cashier::PreselectedType(texts, saved));
}

void frm停车费收费::Combo4_Click()
{
    const int i = Picture4->Combo4->currentIndex();
    // There is no type to apply while the list is cleared or nothing is chosen.
    if (i < 0)
        return;
    // value(i) yields a default entry when i lies beyond the entries.
    sheet_.lines.limit = Cashier::LineLimitOf(typeEntries_.value(i).lines);
    Command4->setEnabled(true);
    Command2->setEnabled(true);
    // Lines are rebuilt under the new limit; the refused lines are shown only after the lines and
    // the type are on screen.
    const QStringList refusals = sheet_.rebuildLines();
    Picture4->ShowLines(sheet_.lines);
    Picture4->ApplyType();
    ShowRefusals(refusals);
}

void frm停车费收费::LoadTicketBooks()
{
    QStringList books;
    // If the read fails, Trap reports it and books stays empty, so ListBooks still clears both
    // boxes.
    Trap([&] { books = CashierStore::ticketBooks(DbConnection(), LoginState.DeptCode, Picture4->TypeCode()); },
         ReportDescriptionInfo);
    Picture4->ListBooks(books);
}

void frm停车费收费::LoadTicketNumbers()
{
    WaitCursor hourglass;
    Trap([&] { Picture4->ListNumbers(CashierStore::freeNumbers(DbConnection(), Picture4->BookCode())); },
         ReportDescription);
}
