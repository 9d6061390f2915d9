#pragma once
// The VAT file's late results heard as the program hears them: by the
// request host for a window that runs the VAT file (its party's registered
// hearing), the window's payment not known, so only files found not
// printed are heard.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <any>
#include <memory>

#include "invoicing/VatFileParty.h"
#include "invoicing/VatProgram.h"
#include "requests/RequestHost.h"

namespace VatHearing {

// Heard once for a window of operator `by` of office `office`, its results
// lying in `writeBack`, a print looked for in `books`: what was written.
inline QList<OutsideRequests::Heard> hear(const QSqlDatabase& db, const QString& office, const QString& writeBack,
                                          const QStringList& books, const QString& by)
{
    VatFileParty::HandOff handOff;
    handOff.office = office;
    handOff.operatorCode = by;
    handOff.program = std::make_shared<FileVatProgram>();
    handOff.writeBack = writeBack;
    handOff.typeCode = QStringLiteral("01");
    handOff.booksOf = [books](const QString&) { return books; };
    QList<OutsideRequests::Heard> heard;
    QWidget window;
    OutsideRequests::Hearer hearer;
    hearer.connection = [db] { return db; };
    hearer.office = [office] { return office; };
    hearer.handOff = [handOff] { return std::any(handOff); };
    hearer.heard = [&heard](const QList<OutsideRequests::Heard>& h) { heard << h; };
    OutsideRequests::Host::attend(&window, OutsideRequests::Registration<VatFileParty>::party(), hearer);
    return heard;
}

} // namespace VatHearing
