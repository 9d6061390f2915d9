// A party's late results heard for the windows that run it: the party's
// registered hearing (one look where it answers, an adaptor for each request
// it has a result for) run as the window opens and on the host's timer while
// it is shown, each result written as a late answer (Host::hear) and what
// was written handed to the window.
#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <exception>

#include "requests/RequestHost.h"

namespace OutsideRequests {

namespace {

QHash<int, Hearing>& hearings()
{
    static QHash<int, Hearing> registered;
    return registered;
}

// The host's attendance on one window, a child of it: gone with it.
class Attendance : public QObject {
public:
    Attendance(QWidget* window, Party party, Hearer hearer)
        : QObject(window), window_(window), party_(party), hearer_(std::move(hearer))
    {
        timer_.setInterval(Host::hearEveryMs);
        // Heard while it is shown and no box of another window stands over
        // it (its operator reads what was said first).
        connect(&timer_, &QTimer::timeout, this, [this] {
            const QWidget* modal = QApplication::activeModalWidget();
            if (window_ && window_->isVisible() && (!modal || modal == window_))
                hear(true);
        });
        timer_.start();
    }

    Party party() const { return party_; }

    // A late answer of one of the window's own runs, told as a hearing's.
    void tell(const Late& late)
    {
        if (window_ && hearer_.heard)
            hearer_.heard({Heard{late.was, late}});
    }

    // One hearing; a box the window shows meanwhile lets no second one in.
    void hear(bool quiet)
    {
        if (hearing_)
            return;
        hearing_ = true;
        const QPointer<Attendance> self(this);
        try {
            hearOnce();
        } catch (const std::exception&) {
            if (self)
                self->hearing_ = false;
            if (!quiet)
                throw;
            return;
        }
        if (self)
            hearing_ = false;
    }

private:
    void hearOnce()
    {
        const Hearing how = hearings().value(int(party_));
        if (!how || !hearer_.connection || !hearer_.office || !hearer_.handOff)
            return;
        const QString office = hearer_.office();
        if (office.isEmpty())
            return;
        const QSqlDatabase db = hearer_.connection();
        const RowHearing ofRow = how(db, hearer_.handOff());
        if (!ofRow)
            return;
        QHash<qint64, Entry> rows;
        QList<Heard> heard;
        const QPointer<Attendance> self(this);
        Host::hear(
            db, window_, office, party_,
            [&](const Entry& row) {
                std::shared_ptr<Adaptor> a = ofRow(row);
                if (a)
                    rows.insert(row.id, row);
                return a;
            },
            [&](const Late& late) { heard << Heard{late.was.id != 0 ? late.was : rows.value(late.id), late}; });
        if (self && window_ && !heard.isEmpty() && hearer_.heard)
            hearer_.heard(heard);
    }

    QPointer<QWidget> window_;
    Party party_;
    Hearer hearer_;
    QTimer timer_;
    bool hearing_ = false;
};

// The host's attendances on `window`, one per party it runs.
QList<QPointer<Attendance>> attendancesOf(QWidget* window)
{
    QList<QPointer<Attendance>> found;
    if (window)
        for (QObject* child : window->children())
            if (auto* a = dynamic_cast<Attendance*>(child))
                found << a;
    return found;
}

} // namespace

void registerHearing(Party p, Hearing h) { hearings().insert(int(p), std::move(h)); }

void Host::attend(QWidget* window, Party party, Hearer hearer)
{
    if (!window)
        return;
    Attendance* attending = nullptr;
    for (const QPointer<Attendance>& a : attendancesOf(window))
        if (a && a->party() == party)
            attending = a;
    if (!attending)
        attending = new Attendance(window, party, std::move(hearer));
    attending->hear(false);
}

LateTold Host::hearerOf(QWidget* window, Party party)
{
    for (const QPointer<Attendance>& a : attendancesOf(window))
        if (a && a->party() == party)
            return [a](const Late& late) {
                if (a)
                    a->tell(late);
            };
    return {};
}

void Host::hearFor(QWidget* window, bool quiet)
{
    for (const QPointer<Attendance>& a : attendancesOf(window))
        if (a)
            a->hear(quiet);
}

} // namespace OutsideRequests
