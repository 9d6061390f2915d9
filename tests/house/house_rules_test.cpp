// The house rules, checked over the sources themselves: a change that breaks
// one fails here with the file, the line and the rule (README, "Building a
// screen").
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kRoot = QStringLiteral(TOLVANE_SOURCE_DIR);

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The text with its comments blanked out (line breaks kept, so offsets and
// line numbers stay); string and character literals stay as written.
QString withoutComments(const QString& text)
{
    QString out = text;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto blank = [&](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to && k < n; ++k)
            if (out[k] != QLatin1Char('\n'))
                out[k] = QLatin1Char(' ');
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"') && (i == 0 || !text[i - 1].isLetterOrNumber())) {
            // A raw string: R"delim( … )delim".
            const qsizetype open = text.indexOf(QLatin1Char('('), i + 2);
            if (open < 0)
                break;
            const QString close = QLatin1Char(')') + text.mid(i + 2, open - i - 2) + QLatin1Char('"');
            const qsizetype end = text.indexOf(close, open);
            i = end < 0 ? n : end + close.size();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype k = i + 1;
            while (k < n && text[k] != c && text[k] != QLatin1Char('\n'))
                k += text[k] == QLatin1Char('\\') ? 2 : 1;
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

struct Source {
    QString path;   // from the checkout's root: "src/cashier/Cashier.cpp"
    QString folder; // "cashier"
    QString text;   // as written
    QString code;   // comments blanked out

    int lineAt(qsizetype offset) const { return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1; }
    QString where(qsizetype offset) const { return path + QLatin1Char(':') + QString::number(lineAt(offset)); }
};

const QList<Source>& sources()
{
    static const QList<Source> all = [] {
        QList<Source> list;
        QDirIterator it(kRoot + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            Source s;
            s.path = file.mid(kRoot.size() + 1);
            s.folder = s.path.section(QLatin1Char('/'), 1, 1);
            s.text = readText(file);
            s.code = withoutComments(s.text);
            list << s;
        }
        std::sort(list.begin(), list.end(), [](const Source& a, const Source& b) { return a.path < b.path; });
        return list;
    }();
    return all;
}

QRegularExpression pattern(const QString& re, bool caseless = false)
{
    QRegularExpression::PatternOptions o = QRegularExpression::UseUnicodePropertiesOption;
    if (caseless)
        o |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(re, o);
}

// The first argument of a call, whatever it is: a name, a call without
// commas of its own (DbConnection()), a member.
const QString kFirstArgument = QStringLiteral(R"re(\s*(?:[^,()";]|\([^()";]*\))*,\s*)re");

// A write of one of these tables: in SQL text, or through the row helpers.
QList<QRegularExpression> writesOf(const QString& tables)
{
    return {pattern(QStringLiteral(R"(\b(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM|DELETE|REPLACE\s+INTO)\s+\[?(?:%1)\]?(?!\w))").arg(tables), true),
            pattern(QStringLiteral(R"re(\b(?:insertRow|updateRow)\s*\(%1(?:QStringLiteral\()?"(?:%2)")re").arg(kFirstArgument, tables))};
}
const QString kLedgerTables = QStringLiteral("WYZJ|票据开票数据|票据|外部请求占用");
const QString kJournalTables = QStringLiteral("外部请求日志");

// Every place in the code that matches, as "file:line: the match".
QStringList matches(const Source& s, const QRegularExpression& re)
{
    QStringList found;
    for (auto it = re.globalMatch(s.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found << s.where(m.capturedStart()) + QStringLiteral(": ") + m.captured().simplified();
    }
    return found;
}

std::string listed(const QStringList& places) { return places.join(QLatin1Char('\n')).toStdString(); }

// The folders each folder's library links, directly or through another, as
// the build says (each folder is one library).
QHash<QString, QSet<QString>> foldersBelow()
{
    const QString cmake = readText(kRoot + QStringLiteral("/CMakeLists.txt"));
    QHash<QString, QString> folderOf; // library → folder
    for (const QRegularExpression& re :
         {pattern(QStringLiteral(R"(tolvane_library\(\s*(tolvane_\w+)\s+src/(\w+)\s*\))")),
          pattern(QStringLiteral(R"(add_library\(\s*(tolvane_\w+)\s+STATIC\s+src/(\w+)/)"))}) {
        for (auto it = re.globalMatch(cmake); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            folderOf[m.captured(1)] = m.captured(2);
        }
    }
    QHash<QString, QSet<QString>> direct;
    const QRegularExpression links = pattern(QStringLiteral(R"(target_link_libraries\(\s*(tolvane_\w+)([^)]*)\))"));
    const QRegularExpression library = pattern(QStringLiteral(R"(\btolvane_\w+)"));
    for (auto it = links.globalMatch(cmake); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!folderOf.contains(m.captured(1)))
            continue;
        for (auto l = library.globalMatch(m.captured(2)); l.hasNext();) {
            const QString used = l.next().captured();
            if (folderOf.contains(used))
                direct[folderOf[m.captured(1)]] << folderOf[used];
        }
    }
    QHash<QString, QSet<QString>> below;
    for (const QString& folder : folderOf) {
        QSet<QString> seen{folder};
        QStringList todo{folder};
        while (!todo.isEmpty())
            for (const QString& d : direct.value(todo.takeLast()))
                if (!seen.contains(d)) {
                    seen << d;
                    todo << d;
                }
        below[folder] = seen;
    }
    return below;
}

// The classes of windows, dialogs and panels: those deriving from a widget,
// directly or through another of them.
QSet<QString> screenClasses()
{
    QSet<QString> classes{QStringLiteral("QWidget"),  QStringLiteral("QDialog"),   QStringLiteral("QFrame"),
                          QStringLiteral("QMainWindow"), QStringLiteral("QGroupBox"), QStringLiteral("QLabel")};
    const QSet<QString> qt = classes;
    const QRegularExpression derived =
        pattern(QStringLiteral(R"(\bclass\s+([\w]+)(?:\s+final)?\s*:\s*(?:public\s+)?([\w:]+))"));
    for (bool grew = true; grew;) {
        grew = false;
        for (const Source& s : sources())
            for (auto it = derived.globalMatch(s.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (classes.contains(m.captured(2)) && !classes.contains(m.captured(1))) {
                    classes << m.captured(1);
                    grew = true;
                }
            }
    }
    return classes - qt;
}

// A screen file declares a window, dialog or panel of a subsystem or
// defines its members, or speaks to the operator through the seam's boxes
// (a screen's part in a class of its own); the kit's own (platform) are not
// screens.
QStringList screenFiles()
{
    QStringList names;
    for (const QString& c : screenClasses())
        names << QRegularExpression::escape(c);
    const QString any = QStringLiteral("(?:") + names.join(QLatin1Char('|')) + QLatin1Char(')');
    const QRegularExpression declared = pattern(QStringLiteral(R"(\bclass\s+%1(?!\w)[^;{]*\{)").arg(any));
    const QRegularExpression defined = pattern(QStringLiteral(R"((?m)^[^\s#].*?(?<!\w)%1::~?\w+\s*\()").arg(any));
    const QRegularExpression asks = pattern(QStringLiteral(R"(\bMsgBox::(?:show|inputBox|openFileName|saveFileName|anyFileName)\s*\()"));
    QStringList files;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("platform") && s.folder != QLatin1String("common") &&
            s.folder != QLatin1String("ledger") &&
            (declared.match(s.code).hasMatch() || defined.match(s.code).hasMatch() || asks.match(s.code).hasMatch()))
            files << s.path;
    return files;
}

} // namespace

// A folder includes only what its library links, so the folders stay in
// one order with no arrow running up it: platform, common, shell and the
// ledger below the subsystems, and a subsystem uses another only where the
// build says they meet. No subsystem includes the main window.
TEST(HouseRules, NoIncludeRunsUpTheFolderOrder)
{
    const QHash<QString, QSet<QString>> below = foldersBelow();
    ASSERT_EQ(below.value(QStringLiteral("platform")), QSet<QString>{QStringLiteral("platform")});
    ASSERT_TRUE(below.value(QStringLiteral("cashier")).contains(QStringLiteral("ledger")));
    ASSERT_TRUE(below.value(QStringLiteral("app")).contains(QStringLiteral("settlement")));

    const QRegularExpression include = pattern(QStringLiteral(R"((?m)^\s*#\s*include\s*"(\w+)/[^"]+")"));
    QStringList up;
    for (const Source& s : sources()) {
        ASSERT_TRUE(below.contains(s.folder)) << s.path.toStdString() << " is in no library of the build";
        for (auto it = include.globalMatch(s.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (below.contains(m.captured(1)) && !below[s.folder].contains(m.captured(1)))
                up << s.where(m.capturedStart()) + QStringLiteral(": ") + m.captured().trimmed();
        }
    }
    // The main window is the shell's: a screen opens another through
    // OpenScreenOfMenu (shell/ChildForm.h).
    const QRegularExpression mainWindow = pattern(QStringLiteral(R"((?m)^\s*#\s*include\s*"shell/MDIForm1\.h")"));
    for (const Source& s : sources())
        if (s.folder != QLatin1String("shell") && s.folder != QLatin1String("app"))
            up << matches(s, mainWindow);
    EXPECT_TRUE(up.isEmpty()) << "includes running up the folder order (link the library in CMakeLists.txt only "
                                 "where the two folders meet by design, or move the code down):\n"
                              << listed(up);
}

// The receivable months (WYZJ) and the ticket books (票据, 票据开票数据)
// change only through the ledger's guarded transitions; the holds of
// outside requests on them (外部请求占用) are the ledger's too, taken and
// given back for the journal and checked by every one of those writes.
TEST(HouseRules, OnlyTheLedgerWritesMonthsAndTickets)
{
    const QList<QRegularExpression> writes = writesOf(kLedgerTables);
    QStringList found;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("ledger"))
            for (const QRegularExpression& re : writes)
                found << matches(s, re);
    EXPECT_TRUE(found.isEmpty()) << "months and tickets written outside src/ledger (use a transition of Ledger or "
                                    "TicketStock):\n"
                                 << listed(found);
}

// The journal of outside requests changes only through its one owner,
// src/requests.
TEST(HouseRules, OnlyTheRequestsOwnerWritesTheJournal)
{
    const QList<QRegularExpression> writes = writesOf(kJournalTables);
    QStringList found;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("requests"))
            for (const QRegularExpression& re : writes)
                found << matches(s, re);
    EXPECT_TRUE(found.isEmpty()) << "the journal of outside requests written outside src/requests (use OutsideRequests):\n"
                                 << listed(found);
}

// The journal's table is named in SQL text by its owner only: another room
// asks the journal, and so never reads a request's row by another rule.
TEST(HouseRules, OnlyTheRequestsOwnerNamesTheJournalsTable)
{
    const QRegularExpression named = pattern(QStringLiteral(R"("[^"\n]*外部请求日志[^"\n]*")"));
    QStringList found;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("requests"))
            found << matches(s, named);
    EXPECT_TRUE(found.isEmpty()) << "the journal of outside requests read outside src/requests (ask OutsideRequests):\n"
                                 << listed(found);
}

// Calls of the journal's functions `names` (alternatives of a pattern) as
// the code may write them: qualified (OutsideRequests::reply), through an
// alias of the namespace (namespace OR = OutsideRequests; OR::reply), and
// bare where the file reads the namespace's names as its own (using
// namespace OutsideRequests; reply(...), or code inside the namespace).
QList<QRegularExpression> callsIn(const QString& code, const QString& space, const QString& names)
{
    QList<QRegularExpression> calls = {pattern(QStringLiteral(R"(\b%1::(?:%2)\s*\()").arg(space, names))};
    const QRegularExpression alias = pattern(QStringLiteral(R"(\bnamespace\s+(\w+)\s*=\s*(?:::)?%1\s*;)").arg(space));
    for (auto it = alias.globalMatch(code); it.hasNext();)
        calls << pattern(QStringLiteral(R"(\b%1::(?:%2)\s*\()").arg(it.next().captured(1), names));
    const QRegularExpression readsBare =
        pattern(QStringLiteral(R"(\busing\s+namespace\s+(?:::)?%1\s*;|\bnamespace\s+%1\s*\{|\busing\s+(?:::)?%1::(?:%2)\s*;)")
                    .arg(space, names));
    if (readsBare.match(code).hasMatch())
        calls << pattern(QStringLiteral(R"((?<![\w.>:~])(?:%1)\s*\()").arg(names));
    return calls;
}
QList<QRegularExpression> journalCallsIn(const QString& code, const QString& names)
{
    return callsIn(code, QStringLiteral("OutsideRequests"), names);
}

// The moves of a request's row, the driver's own.
const QString kRowMoves = QStringLiteral("record|end|endAlone|answer|settle|stopRecording|answerTo|keepUnwritten");

QStringList rowMovesIn(const Source& s)
{
    QStringList found;
    for (const QRegularExpression& re : journalCallsIn(s.code, kRowMoves))
        found << matches(s, re);
    found << matches(s, pattern(QStringLiteral(R"(\bOutsideRequests::(?:Event|Ending|Answer)\b)")));
    return found;
}

bool movesARow(const QString& code)
{
    Source s;
    s.path = QStringLiteral("src/cashier/Planted.cpp");
    s.code = code;
    return !rowMovesIn(s).isEmpty();
}

// A request's life is driven in one place: the roads give the driver what
// they send and what the party said, and never move the row themselves.
TEST(HouseRules, OnlyTheDriverMovesARequest)
{
    QStringList found;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("requests"))
            found << rowMovesIn(s);
    EXPECT_TRUE(found.isEmpty()) << "a request moved outside its driver (use OutsideRequests::Flight, reply(), "
                                    "recorded(), settled(), notRecorded()):\n"
                                 << listed(found);
}

// The rule sees a row moved however it is written, and not the names that
// look like one.
TEST(HouseRules, RowMovesAreSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {R"(OutsideRequests::endAlone(db, id, ending);)", true},
        {R"(OutsideRequests::keepUnwritten(db, id, ending, why);)", true},
        {R"(const OutsideRequests::Ending ending{};)", true},
        {R"(using namespace OutsideRequests; void f() { keepUnwritten(db, id, ending, why); })", true},
        {R"(using namespace OutsideRequests; void f() { stopRecording (db, id, why); })", true},
        {R"(namespace OR = OutsideRequests; void f() { OR::settle(db, id, how, text, by, at); })", true},
        {R"(using namespace OutsideRequests; void f() { std::end(list); list.end(); party->record(); })", false},
        {R"(void f() { keepUnwritten(row); })", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(movesARow(QString::fromUtf8(c.code)), c.seen) << c.code;
}

// A request's life is the host's alone (src/requests): no road or screen
// makes a flight, asks the close question of its own windows, keeps its own
// late answers or registers a party but through its adaptor.
const QList<QRegularExpression>& lifeOutsideTheHost()
{
    static const QList<QRegularExpression> uses = {
        pattern(QStringLiteral(R"(\b(?:OutsideRequests::)?Flight\b(?!\s*\())")),
        pattern(QStringLiteral(R"(\bExchange::(?:InFlight|ParentCloses)\b)")),
        pattern(QStringLiteral(R"(\bLateAnswers\s*<)")),
        pattern(QStringLiteral(R"(\bregisterParty\s*\()")),
        pattern(QStringLiteral(R"(\b\w+Store::(?:say|leave|leaveUnknown|journal\w*)\s*\()")),
    };
    return uses;
}

bool runsALifeItself(const QString& code)
{
    return std::any_of(lifeOutsideTheHost().begin(), lifeOutsideTheHost().end(),
                       [&](const QRegularExpression& re) { return re.match(code).hasMatch(); });
}

TEST(HouseRules, OnlyTheHostRunsARequestsLife)
{
    QStringList found;
    for (const Source& s : sources())
        if (s.folder != QLatin1String("requests") && s.folder != QLatin1String("platform"))
            for (const QRegularExpression& re : lifeOutsideTheHost())
                found << matches(s, re);
    EXPECT_TRUE(found.isEmpty()) << "a request's life run outside its host (give the party's adaptor to "
                                    "OutsideRequests::Host::run):\n"
                                 << listed(found);
}

TEST(HouseRules, ALifeRunOutsideTheHostIsSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {R"(std::unique_ptr<OutsideRequests::Flight> flight_;)", true},
        {R"(Flight* flight = nullptr;)", true},
        {R"(const Exchange::InFlight inFlight(this, what);)", true},
        {R"(std::optional<Exchange::ParentCloses> parents;)", true},
        {R"(LateAnswers<ScanOutcome, Record> late_;)", true},
        {R"(const Party p = OutsideRequests::registerParty({text, where, {}});)", true},
        {R"(VatStore::say(DbConnection(), file, reply, by, at);)", true},
        {R"(TaxStore::leave(flight, outcome);)", true},
        {R"(TaxStore::journalRun(db, run, at);)", true},
        {R"(WebStore::journal(request, check);)", true},
        {R"(const Asked asked = Host::run(DbConnection(), this, adaptor, told);)", false},
        {R"(return OutsideRequests::Registration<VatFileParty>::party();)", false},
        {R"(bool InFlight() const;)", false},
        {R"(VatStore::leaveOpen(db);)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runsALifeItself(QString::fromUtf8(c.code)), c.seen) << c.code;
}

// The rules of writes see every way a store writes a row.
TEST(HouseRules, WritesAreSeenWhateverTheConnectionArgument)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {R"(Sql::updateRow(db, "外部请求日志", c, w, v);)", true},
        {R"(Sql::updateRow(DbConnection(), "外部请求日志", c, w, v);)", true},
        {R"(Sql::insertRow(DbConnection(), QStringLiteral("外部请求占用"), c);)", true},
        {R"(Sql::insertRow(store.db(), "WYZJ", c);)", true},
        {R"(Sql::updateRow(this->db_, "票据", c, w, v);)", true},
        {R"(Sql::exec(DbConnection(), "update 外部请求占用 set 请求ID = ?", v);)", true},
        {R"(Sql::insertRow(db, "票据入库单", c);)", false},
        {R"(Sql::updateRow(db, "外部请求日志旧", c, w, v);)", false},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        bool seen = false;
        for (const QRegularExpression& re : writesOf(kLedgerTables + QLatin1Char('|') + kJournalTables))
            seen = seen || re.match(code).hasMatch();
        EXPECT_EQ(seen, c.seen) << c.code;
    }
}

// The journal's moves a screen never makes: the reply to a request, its
// recording and settling, every move of its row, and a flight made, replied
// or left. A screen says what the operator chose to the store beside it,
// which makes them through the journal's one owner.
const QString kJournalMoves =
    QStringLiteral("reply|settled|recorded|notRecorded|keepUnwritten|record|end|endAlone|answer|settle|stopRecording");

QList<QRegularExpression> journalCalls(const QString& code)
{
    QList<QRegularExpression> calls = journalCallsIn(code, kJournalMoves);
    calls << pattern(QStringLiteral(R"(\busing\s+OutsideRequests::(?:%1|Flight)\s*;)").arg(kJournalMoves))
          << pattern(QStringLiteral(R"((?:->|\.)\s*(?:replied|leave)\s*\()"))
          << pattern(QStringLiteral(R"(\bmake_(?:unique|shared)\s*<\s*(?:OutsideRequests::)?Flight\s*>|\bnew\s+(?:OutsideRequests::)?Flight\b)"))
          << pattern(QStringLiteral(R"(\bOutsideRequests::Flight\s*(?:\w+\s*)?[({])"));
    return calls;
}

bool callsTheJournal(const QString& code)
{
    const QList<QRegularExpression> calls = journalCalls(code);
    return std::any_of(calls.begin(), calls.end(), [&](const QRegularExpression& re) { return re.match(code).hasMatch(); });
}

// A dialog says what to send and shows what came of it: the request, its
// reply, its end and how an unapplied one was settled are written by the
// store beside it, through the journal's one owner.
TEST(HouseRules, NoScreenCallsTheJournal)
{
    const QStringList screens = screenFiles();
    ASSERT_TRUE(screens.contains(QStringLiteral("src/cashier/RequestReconciliation.cpp")));
    QStringList found;
    for (const Source& s : sources())
        if (screens.contains(s.path))
            for (const QRegularExpression& re : journalCalls(s.code))
                found << matches(s, re);
    EXPECT_TRUE(found.isEmpty()) << "the journal called from a screen file (call it in the store beside the screen):\n"
                                 << listed(found);
}

// The rule sees a journal call however it is written, and not the screens'
// own names that look like one.
TEST(HouseRules, JournalCallsAreSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {R"(OutsideRequests::reply(DbConnection(), file, said, {}, by, at);)", true},
        {R"(OutsideRequests::settled (db, id, how, text, by, at);)", true},
        {R"(if (!OutsideRequests::recorded(db, id, text, by, at)))", true},
        {R"(OutsideRequests::notRecorded(db, id, why);)", true},
        {R"(OutsideRequests::endAlone(db, id, ending);)", true},
        {R"(OutsideRequests::record(db, r, at);)", true},
        {R"(OutsideRequests::stopRecording(db, id, why);)", true},
        {R"(using OutsideRequests::reply;)", true},
        {R"(using OutsideRequests::Flight;)", true},
        {R"(using OutsideRequests::keepUnwritten;)", true},
        {R"(OutsideRequests::keepUnwritten(db, id, ending, why);)", true},
        {R"(using namespace OutsideRequests; void f() { reply(db, id, From::Party, r, {}, by, at); })", true},
        {R"(using namespace ::OutsideRequests; bool f() { return settled (db, id, how, text, by, at); })", true},
        {R"(namespace OutsideRequests { void f() { recorded(db, id, text, by, at); } })", true},
        {R"(namespace OR = OutsideRequests; void f() { OR::notRecorded(db, id, why); })", true},
        {R"(using namespace OutsideRequests; void f() { store.reply(said); party->settled(); })", false},
        {R"(void f() { reply(said); })", false},
        {R"(flight_->leave(outcome);)", true},
        {R"(flight.replied(reply, apply);)", true},
        {R"(auto f = std::make_unique<OutsideRequests::Flight>(db, r, at);)", true},
        {R"(flight_.reset(new OutsideRequests::Flight(db, r, at));)", true},
        {R"(OutsideRequests::Flight flight(db, r, at, check);)", true},
        {R"(OutsideRequests::Flight{db, r, at};)", true},
        {R"(std::unique_ptr<OutsideRequests::Flight> flight_;)", false},
        {R"(void LeftUnanswered(const Unanswered& left, OutsideRequests::Flight* flight);)", false},
        {R"(const Exchange::InFlight inFlight(this, what);)", false},
        {R"(bool InFlight() const;)", false},
        {R"(OutsideRequests::partyText(e.request.party);)", false},
        {R"(OutsideRequests::Reply{Said::Nothing, text};)", false},
        {R"(store.reply(said);)", false},
        {R"(VatStore::replyToFile(db, target, said);)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(callsTheJournal(QString::fromUtf8(c.code)), c.seen) << c.code;
}

// A party is one adaptor and writes no step of a request's life: its reply,
// its recording and its settling are the host's, whatever the adaptor
// read or the operator matched.
const QString kStepsOfTheLife = QStringLiteral("reply|settled|recorded|notRecorded|keepUnwritten");

// The classes deriving from the host's Adaptor.
QSet<QString> adaptorClasses(const QList<Source>& files)
{
    QSet<QString> classes;
    const QRegularExpression derived =
        pattern(QStringLiteral(R"(\bclass\s+(\w+)(?:\s+final)?\s*:\s*(?:public\s+)?(?:OutsideRequests::)?Adaptor\b)"));
    for (const Source& s : files)
        for (auto it = derived.globalMatch(s.code); it.hasNext();)
            classes << it.next().captured(1);
    return classes;
}

// The steps written in adaptor files (a …Party file, or one declaring an
// adaptor or defining its members).
QStringList stepsInAdaptors(const QList<Source>& files)
{
    QStringList names;
    for (const QString& c : adaptorClasses(files))
        names << QRegularExpression::escape(c);
    const QRegularExpression adaptorCode =
        names.isEmpty() ? QRegularExpression()
                        : pattern(QStringLiteral(R"(\b(?:%1)::~?\w+\s*\(|\bclass\s+(?:%1)\b)").arg(names.join(QLatin1Char('|'))));
    QStringList found;
    for (const Source& s : files) {
        const bool adaptorFile = s.path.endsWith(QLatin1String("Party.cpp")) || s.path.endsWith(QLatin1String("Party.h")) ||
                                 (!names.isEmpty() && adaptorCode.match(s.code).hasMatch());
        if (!adaptorFile || s.folder == QLatin1String("requests"))
            continue;
        for (const QRegularExpression& re : journalCallsIn(s.code, kStepsOfTheLife))
            found << matches(s, re);
        found << matches(s, pattern(QStringLiteral(R"(\busing\s+OutsideRequests::(?:%1)\s*;)").arg(kStepsOfTheLife)));
    }
    return found;
}

TEST(HouseRules, NoAdaptorWritesAStepOfTheLife)
{
    ASSERT_TRUE(adaptorClasses(sources()).contains(QStringLiteral("QrPaymentParty")));
    const QStringList found = stepsInAdaptors(sources());
    EXPECT_TRUE(found.isEmpty()) << "a step of a request's life written by a party's adaptor (the host writes the "
                                    "reply and every finding; the adaptor reads and applies):\n"
                                 << listed(found);
}

TEST(HouseRules, AStepWrittenByAnAdaptorIsSeenHoweverWritten)
{
    struct Case {
        const char* path;
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"src/cashier/WalletParty.cpp", R"(void WalletParty::f() { OutsideRequests::reply(db, id, from, r, {}, by, at); })", true},
        {"src/cashier/WalletParty.cpp", R"(using namespace OutsideRequests; bool WalletParty::f() { return settled(db, id, how, t, by, at); })", true},
        {"src/cashier/WalletParty.h", R"(using OutsideRequests::recorded;)", true},
        {"src/cashier/Wallet.cpp", R"(class Wallet : public OutsideRequests::Adaptor {}; void g() { OutsideRequests::notRecorded(db, id, why); })", true},
        {"src/cashier/Wallet.cpp", R"(void Wallet::f() { OutsideRequests::keepUnwritten(db, id, e, why); } class Wallet final : public Adaptor {};)", true},
        {"src/cashier/WalletStore.cpp", R"(void f() { OutsideRequests::reply(db, id, from, r, {}, by, at); })", false},
        {"src/cashier/WalletParty.cpp", R"(OutsideRequests::Reply WalletParty::read(const Delivery& d) { return reply(d); })", false},
    };
    for (const Case& c : cases) {
        Source s;
        s.path = QString::fromUtf8(c.path);
        s.folder = s.path.section(QLatin1Char('/'), 1, 1);
        s.code = QString::fromUtf8(c.code);
        EXPECT_EQ(!stepsInAdaptors({s}).isEmpty(), c.seen) << c.path << ": " << c.code;
    }
}

// The open requests of an office are listed in one place, the host's book,
// and an earlier request is found by the host's run: no file outside the
// host calls the journal's listings or looks for an earlier request itself.
QStringList listingsOutsideTheHost(const QList<Source>& files)
{
    QStringList found;
    for (const Source& s : files) {
        if (s.folder == QLatin1String("requests"))
            continue;
        for (const QRegularExpression& re : journalCallsIn(s.code, QStringLiteral("pending|unapplied")))
            found << matches(s, re);
        found << matches(s, pattern(QStringLiteral(R"(\bHost::earlier\s*\()")));
    }
    return found;
}

TEST(HouseRules, NoFileOutsideTheHostListsOpenRequestsItself)
{
    const QStringList found = listingsOutsideTheHost(sources());
    EXPECT_TRUE(found.isEmpty()) << "open requests listed, or an earlier one looked for, outside the host (the book "
                                    "lists them, Host::run finds the earlier one):\n"
                                 << listed(found);
}

TEST(HouseRules, AListingOutsideTheHostIsSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"void f() { for (auto& e : OutsideRequests::unapplied(db, office)) {} }", true},
        {"using namespace OutsideRequests;\nvoid f() { auto l = pending(db, office, {Party::QrPayment}); }", true},
        {"void f() { auto e = OutsideRequests::Host::earlier(db, *party); }", true},
        {"void f() { auto l = ApprovalStore::pending(db, post); }", false},
        {"void f() { if (e.unapplied) {} }", false},
    };
    for (const Case& c : cases) {
        Source s;
        s.path = QStringLiteral("src/cashier/Planted.cpp");
        s.folder = QStringLiteral("cashier");
        s.code = QString::fromUtf8(c.code);
        EXPECT_EQ(!listingsOutsideTheHost({s}).isEmpty(), c.seen) << c.code;
    }
}

// An earlier request without an outcome is settled inside the host's run:
// the operator asked its adaptor's question there and the finding written
// by the host. So a class that runs a request (Host::run, Host::again) asks
// no finding and writes none itself: no askFinding, settleEarlier,
// writeFinding or Host::found in a file that defines its members or
// declares it (a file-local helper of the class counts as the class's), and
// so no loop of its own settles a request around the run.

// Calls of Host's member `names` however written: qualified, through an
// alias of the class, or taken as a pointer.
QList<QRegularExpression> hostCallsIn(const QString& code, const QString& names)
{
    QList<QRegularExpression> calls = callsIn(code, QStringLiteral("Host"), names);
    calls << pattern(QStringLiteral(R"(&\s*(?:\w+::)*Host::(?:%1)\b|\busing\s+(?:\w+::)*Host::(?:%1)\s*;)").arg(names));
    const QRegularExpression alias = pattern(QStringLiteral(R"(\busing\s+(\w+)\s*=\s*(?:::)?(?:\w+::)*Host\s*;)"));
    for (auto it = alias.globalMatch(code); it.hasNext();)
        calls << pattern(QStringLiteral(R"(\b%1::(?:%2)\s*\()").arg(it.next().captured(1), names));
    return calls;
}

bool matchesAny(const QList<QRegularExpression>& res, const QString& code)
{
    return std::any_of(res.begin(), res.end(), [&](const QRegularExpression& re) { return re.match(code).hasMatch(); });
}

// The classes whose members a file defines at its top level, and those it
// declares.
QSet<QString> classesOf(const Source& s)
{
    static const QRegularExpression member = pattern(QStringLiteral(R"((?m)^[^\s#].*?(?<![\w:])(\w+)::~?\w+\s*\()"));
    static const QRegularExpression declared = pattern(QStringLiteral(R"(\bclass\s+(\w+)\b(?:\s+final)?\s*(?::[^;{]*)?\{)"));
    QSet<QString> classes;
    for (const QRegularExpression& re : {member, declared})
        for (auto it = re.globalMatch(s.code); it.hasNext();)
            classes << it.next().captured(1);
    return classes;
}

// The function a place of the code is in: the name of the last function
// head begun at the start of a line before it.
QString functionAt(const Source& s, qsizetype offset)
{
    static const QRegularExpression head = pattern(QStringLiteral(R"((?m)^[A-Za-z_][^;\n]*?(~?\w+)\s*\([^;\n]*$)"));
    QString name;
    for (auto it = head.globalMatch(s.code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() >= offset)
            break;
        name = m.captured(1);
    }
    return name;
}

struct Settling {
    QString path, function, place;
};

QList<Settling> settlingBesideARun(const QList<Source>& files)
{
    const QString findings = QStringLiteral("askFinding|settleEarlier|writeFinding");
    QSet<QString> running;
    for (const Source& s : files)
        if (s.folder != QLatin1String("requests") &&
            matchesAny(hostCallsIn(s.code, QStringLiteral("run|again")), s.code))
            running += classesOf(s);
    QList<Settling> found;
    for (const Source& s : files) {
        if (s.folder == QLatin1String("requests") || !classesOf(s).intersects(running))
            continue;
        QList<QRegularExpression> calls = journalCallsIn(s.code, findings);
        calls << pattern(QStringLiteral(R"(&\s*(?:::)?OutsideRequests::(?:%1)\b|\busing\s+(?:::)?OutsideRequests::(?:%1)\s*;)")
                             .arg(findings))
              << hostCallsIn(s.code, QStringLiteral("found"));
        for (const QRegularExpression& re : calls)
            for (auto it = re.globalMatch(s.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                found << Settling{s.path, functionAt(s, m.capturedStart()),
                                  s.where(m.capturedStart()) + QStringLiteral(": ") + m.captured().simplified()};
            }
    }
    return found;
}

TEST(HouseRules, NoClassThatRunsARequestSettlesAFindingItself)
{
    QStringList found;
    for (const Settling& s : settlingBesideARun(sources()))
        found << s.place;
    EXPECT_TRUE(found.isEmpty()) << "a finding asked or written by a class that runs a request (Host::run asks the "
                                    "earlier request's question and writes the finding):\n"
                                 << listed(found);
}

TEST(HouseRules, ASettlingBesideARunIsSeenHoweverWritten)
{
    struct Case {
        const char* name;
        QList<QPair<const char*, const char*>> files;
        bool seen;
    };
    const char* runs = "void ScanRoad::Pay()\n{\n    asked = OutsideRequests::Host::run(DbConnection(), window_, party);\n}\n";
    const QList<Case> cases = {
        {"a loop in the member that runs",
         {{"src/cashier/ScanRoad.cpp",
           "void ScanRoad::Pay()\n{\n    for (;;) {\n        asked = OutsideRequests::Host::run(db, window_, party);\n"
           "        const auto chosen = OutsideRequests::askFinding(q, e);\n"
           "        OutsideRequests::Host::found(db, *party, e, said, text, at, chosen->read);\n    }\n}\n"}},
         true},
        {"another member, in another file",
         {{"src/cashier/ScanRoad.cpp", runs},
          {"src/cashier/ScanRoadEarlier.cpp", "bool ScanRoad::Settle(const BookLine& l)\n{\n"
                                              "    return OutsideRequests::writeFinding(db, l, f, read, by, at).written;\n}\n"}},
         true},
        {"a helper of the file the class's members are in",
         {{"src/cashier/ScanRoad.cpp", runs},
          {"src/cashier/ScanRoadEarlier.cpp",
           "namespace {\nbool Ask(const Question& q, const Entry& e)\n{\n    using namespace OutsideRequests;\n"
           "    return askFinding(q, e).has_value();\n}\n}\nvoid ScanRoad::Again()\n{\n    Ask(q, e);\n}\n"}},
         true},
        {"the host through an alias",
         {{"src/cashier/ScanRoad.cpp", "using H = OutsideRequests::Host;\nvoid ScanRoad::Pay()\n{\n    H::again(db, w, a, id);\n"
                                       "    H::found(db, *a, e, said, text, at);\n}\n"}},
         true},
        {"the settle-first of the host itself",
         {{"src/invoicing/TaxRefund.cpp", "void frm税控退票::Run()\n{\n    Host::run(db, this, party);\n"
                                          "    auto first = OutsideRequests::settleEarlier(db, this, party, e);\n}\n"}},
         true},
        {"written inline in the class's header",
         {{"src/cashier/ScanRoad.cpp", runs},
          {"src/cashier/ScanRoad.h", "class ScanRoad {\n    bool ask() { return OutsideRequests::askFinding(q, e).has_value(); }\n};\n"}},
         true},
        {"a class that runs none",
         {{"src/cashier/ScanRoad.cpp", runs},
          {"src/cashier/Reconciliation.cpp", "bool Reconciliation::FindOut()\n{\n    auto c = OutsideRequests::askFinding(q, e);\n"
                                             "    OutsideRequests::Host::found(db, a, e, said, text, at);\n}\n"}},
         false},
        {"names that only look like one",
         {{"src/cashier/ScanRoad.cpp", "void ScanRoad::Pay()\n{\n    Host::run(db, w, party);\n    party->found(e);\n"
                                       "    if (party->foundMatchedFirst()) askFindings();\n    // OutsideRequests::askFinding(q, e)\n}\n"}},
         false},
        {"the host's own room", {{"src/requests/RequestHost.cpp", "Asked Host::run(const QSqlDatabase& db)\n{\n    Host::found(db, a, e, s, t, at);\n}\n"}}, false},
    };
    for (const Case& c : cases) {
        QList<Source> files;
        for (const auto& [path, code] : c.files) {
            Source s;
            s.path = QString::fromUtf8(path);
            s.folder = s.path.section(QLatin1Char('/'), 1, 1);
            s.code = withoutComments(QString::fromUtf8(code));
            s.text = s.code;
            files << s;
        }
        EXPECT_EQ(!settlingBesideARun(files).isEmpty(), c.seen) << c.name;
    }
}

// A party's own listing of the book (its open or unapplied requests) is
// the host's to make (book() and madeNotApplied() take the parties): no
// file outside the host lists the book and keeps the lines of a party
// itself, whether it filters the call's own lines or a book held in a
// variable (assigned from the call, or of the book's type, a function's
// parameter too).

// The statement that begins at `from`: to its semicolon, or to the end of
// the block it opens, whichever closes it first (literals skipped).
QString statementFrom(const QString& code, qsizetype from)
{
    int depth = 0;
    qsizetype i = from;
    for (; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char('"')) {
            for (++i; i < code.size() && code[i] != QLatin1Char('"') && code[i] != QLatin1Char('\n'); ++i)
                if (code[i] == QLatin1Char('\\'))
                    ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']')) {
            --depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth <= 0)
                break;
        } else if (c == QLatin1Char(';') && depth <= 0) {
            break;
        }
    }
    return code.mid(from, i + 1 - from);
}

QStringList partyListingsOutsideTheHost(const QList<Source>& files)
{
    const QRegularExpression testsAParty = pattern(
        QStringLiteral(R"((?:\.|->)\s*party\b(?:\s*\(\s*\))?\s*[!=]=|[!=]=\s*(?:\w+::)*Party::\w+|\bParty::\w+\s*[!=]=)"));
    // What stands before a listing in its statement: the loop it heads,
    // or the variable it is kept in.
    const QRegularExpression loopHead = pattern(QStringLiteral(R"(\bfor\s*\([^;{}]*$)"));
    const QRegularExpression keptIn = pattern(QStringLiteral(R"((\w+)\s*[={]\s*$)"));
    const QRegularExpression ofTheBooksType = pattern(
        QStringLiteral(R"(\b(?:QList|QVector|std::vector)\s*<\s*(?:(?:::)?OutsideRequests::)?BookLine\s*>\s*(?:const\s*)?&{0,2}\s*(\w+))"));
    QStringList found;
    for (const Source& s : files) {
        if (s.folder == QLatin1String("requests"))
            continue;
        const auto check = [&](qsizetype from, qsizetype at) {
            const QString statement = statementFrom(s.code, from);
            if (testsAParty.match(statement).hasMatch())
                found << s.where(at) + QStringLiteral(": ") + statement.simplified();
        };
        QSet<QString> held;
        for (const QRegularExpression& re : journalCallsIn(s.code, QStringLiteral("book|madeNotApplied")))
            for (auto it = re.globalMatch(s.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // The text of the statement before the call.
                qsizetype start = m.capturedStart();
                while (start > 0 && !QStringLiteral(";{}").contains(s.code[start - 1]))
                    --start;
                const QString before = s.code.mid(start, m.capturedStart() - start);
                const QRegularExpressionMatch loop = loopHead.match(before);
                check(loop.hasMatch() ? start + loop.capturedStart() : m.capturedStart(), m.capturedStart());
                const QRegularExpressionMatch kept = keptIn.match(before);
                if (kept.hasMatch())
                    held << kept.captured(1);
            }
        for (auto it = ofTheBooksType.globalMatch(s.code); it.hasNext();)
            held << it.next().captured(1);
        // Each book held: the loops over it, and the algorithms given it.
        for (const QString& name : held) {
            const QRegularExpression uses = pattern(
                QStringLiteral(R"(\bfor\s*\([^;()]*:\s*%1\s*\)|\b(?:std::)?(?:ranges::)?\w+\s*\(\s*%1\s*(?:,|\.c?begin\s*\())")
                    .arg(QRegularExpression::escape(name)));
            for (auto it = uses.globalMatch(s.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                check(m.capturedStart(), m.capturedStart());
            }
        }
    }
    found.removeDuplicates();
    return found;
}

TEST(HouseRules, NoFileOutsideTheHostFiltersTheBookOnAParty)
{
    const QStringList found = partyListingsOutsideTheHost(sources());
    EXPECT_TRUE(found.isEmpty()) << "the book filtered on a party outside the host (name the parties to "
                                    "OutsideRequests::book or madeNotApplied):\n"
                                 << listed(found);
}

TEST(HouseRules, ABookFilteredOnAPartyIsSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"for (const BookLine& l : OutsideRequests::book(db, office))\n"
         "    if (l.kind == Kind::Open && l.entry.request.party == OutsideRequests::Party::VatFile)\n        out << l.entry;",
         true},
        {"for (const Entry& e : OutsideRequests::madeNotApplied(db, office))\n    if (e.request.party != Party::QrPayment) continue;",
         true},
        {"using namespace OutsideRequests;\nvoid f() { for (auto& l : book(db, o)) if (Party::TaxPrint == l.entry.request.party) g(l); }",
         true},
        {"namespace OR = OutsideRequests;\nvoid f() { for (auto& l : OR::book(db, o)) if (l.entry.request.party == p) g(l); }",
         true},
        {"for (const BookLine& l : OutsideRequests::book(db, office, {OutsideRequests::Party::VatFile})) out << l.entry;", false},
        {"for (const BookLine& l : OutsideRequests::book(db, office)) if (l.settledIn == kWindow) reconcile(l.entry);", false},
        {"lines = OutsideRequests::book(db, office);\nif (e.request.party == Party::QrPayment) f();", false},
        {"void f() { for (auto& r : ledger.book(db)) if (r.party == p) g(r); }", false},
        // A book held in a variable, or handed to a function.
        {"const QList<BookLine> lines = OutsideRequests::book(db, office);\nfor (const BookLine& l : lines)\n"
         "    if (l.entry.request.party == Party::VatFile) g(l);",
         true},
        {"void R::listFiles(const QList<OutsideRequests::BookLine>& book)\n{\n    for (const OutsideRequests::BookLine& l : book)\n"
         "        if (l.kind == Kind::Open && l.entry.request.party == Party::VatFile)\n            text += l.entry.request.code;\n}",
         true},
        {"QList<BookLine> open;\nTrap([&] { open = OutsideRequests::book(db, office); });\nfor (const auto& l : open) {\n"
         "    if (l.kind != Kind::Open)\n        continue;\n    if (l.entry.request.party != Party::QrPayment)\n        continue;\n"
         "    g(l);\n}",
         true},
        {"auto kept = OutsideRequests::madeNotApplied(db, o);\n"
         "std::erase_if(kept, [](const Entry& e) { return e.request.party == Party::QrPayment; });",
         true},
        {"const auto lines = OutsideRequests::book(db, o);\nfor (const auto& l : lines) if (l.settledIn == kWindow) reconcile(l.entry);",
         false},
        {"const QList<Entry> lines = heldRows(db);\nfor (const auto& e : lines) if (e.request.party == p) g(e);", false},
    };
    for (const Case& c : cases) {
        Source s;
        s.path = QStringLiteral("src/invoicing/Planted.cpp");
        s.folder = QStringLiteral("invoicing");
        s.code = QString::fromUtf8(c.code);
        s.text = s.code;
        EXPECT_EQ(!partyListingsOutsideTheHost({s}).isEmpty(), c.seen) << c.code;
    }
}

// A party's late results are heard by the host for the windows that run
// it (the party's registered hearing, Host::attend): no screen outside the
// host hears them itself.
QStringList hearingsInScreens(const QList<Source>& files, const QStringList& screens)
{
    QStringList found;
    for (const Source& s : files) {
        if (s.folder == QLatin1String("requests") || !screens.contains(s.path))
            continue;
        for (const QRegularExpression& re : callsIn(s.code, QStringLiteral("Host"), QStringLiteral("hear")))
            found << matches(s, re);
        found << matches(s, pattern(QStringLiteral(R"(&\s*(?:\w+::)*Host::hear\b|\busing\s+(?:\w+::)*Host::hear\s*;)")));
        const QRegularExpression alias = pattern(QStringLiteral(R"(\busing\s+(\w+)\s*=\s*(?:::)?(?:\w+::)*Host\s*;)"));
        for (auto it = alias.globalMatch(s.code); it.hasNext();)
            found << matches(s, pattern(QStringLiteral(R"(\b%1::hear\s*\()").arg(it.next().captured(1))));
    }
    return found;
}

TEST(HouseRules, NoScreenHearsLateResultsItself)
{
    const QStringList screens = screenFiles();
    ASSERT_TRUE(screens.contains(QStringLiteral("src/invoicing/VatInvoicePrintEarlier.cpp")));
    const QStringList found = hearingsInScreens(sources(), screens);
    EXPECT_TRUE(found.isEmpty()) << "Host::hear called from a screen (register the party's hearing and let the host "
                                    "attend the window: Host::attend):\n"
                                 << listed(found);
}

TEST(HouseRules, AHearingInAScreenIsSeenHoweverWritten)
{
    struct Case {
        const char* path;
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"src/invoicing/VatInvoicePrintEarlier.cpp",
         "void frm::F() { OutsideRequests::Host::hear(db, this, office, party, hearing, told); }", true},
        {"src/invoicing/VatInvoicePrintEarlier.cpp",
         "using OutsideRequests::Host;\nvoid frm::F() { Host::hear (db, this, o, p, h, t); }", true},
        {"src/invoicing/VatInvoicePrintEarlier.cpp",
         "using H = OutsideRequests::Host;\nvoid frm::F() { H::hear(db, this, o, p, h, t); }", true},
        {"src/invoicing/VatInvoicePrintEarlier.cpp", "void frm::F() { auto f = &OutsideRequests::Host::hear; }", true},
        {"src/invoicing/VatInvoicePrintEarlier.cpp", "void frm::F() { Host::hearFor(this); party->hear(back); }", false},
        {"src/invoicing/VatInvoicePrintEarlier.cpp", "// Host::hear( is the host's\nvoid frm::F() {}", false},
        {"src/requests/RequestBookWindow.cpp", "void W::F() { Host::hear(db, this, o, p, h, t); }", false},
        {"src/invoicing/VatStore.cpp", "void f() { OutsideRequests::Host::hear(db, nullptr, o, p, h, t); }", false},
    };
    // The screens the cases are planted in (the store is none).
    const QStringList planted = {QStringLiteral("src/invoicing/VatInvoicePrintEarlier.cpp"),
                                 QStringLiteral("src/requests/RequestBookWindow.cpp")};
    for (const Case& c : cases) {
        Source s;
        s.path = QString::fromUtf8(c.path);
        s.folder = s.path.section(QLatin1Char('/'), 1, 1);
        s.code = withoutComments(QString::fromUtf8(c.code));
        s.text = s.code;
        EXPECT_EQ(!hearingsInScreens({s}, planted).isEmpty(), c.seen)
            << c.path << ": " << c.code;
    }
}

// A window hands its party a plain value (the payment, the lines, the
// ticket chosen) and the party's adaptor is made from it by a factory on
// the adaptor: no screen file builds an adaptor itself.

// The adaptors' classes: those deriving from the host's Adaptor, directly or
// through another of them.
QSet<QString> adaptorsAndBelow(const QList<Source>& files)
{
    QSet<QString> classes{QStringLiteral("Adaptor")};
    const QRegularExpression derived =
        pattern(QStringLiteral(R"(\bclass\s+(\w+)(?:\s+final)?\s*:\s*(?:public\s+)?(?:::)?(?:\w+::)*(\w+))"));
    for (bool grew = true; grew;) {
        grew = false;
        for (const Source& s : files)
            for (auto it = derived.globalMatch(s.code); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                if (classes.contains(m.captured(2)) && !classes.contains(m.captured(1))) {
                    classes << m.captured(1);
                    grew = true;
                }
            }
    }
    return classes;
}

// Where a screen file (outside the host) builds one of `adaptors`: made
// shared or unique, new, an object of its own or a temporary.
QStringList adaptorsBuiltInScreens(const QList<Source>& files, const QStringList& screens, const QSet<QString>& adaptors)
{
    // The host's Adaptor itself is built by none (a base's initializer names it).
    QStringList names(adaptors.begin(), adaptors.end());
    names.removeAll(QStringLiteral("Adaptor"));
    names.sort();
    // A class's name, qualified by anything but an adaptor (a member's
    // definition, a nested type or a factory named through the class is no
    // building).
    const QString alternatives = names.join(QLatin1Char('|'));
    const QString any = QStringLiteral("(?:::)?(?:(?!(?:%1)::)\\w+::)*(?:%1)\\b").arg(alternatives);
    const QList<QRegularExpression> builds = {
        pattern(QStringLiteral(R"(\bmake_(?:shared|unique)\s*<\s*%1\s*>)").arg(any)),
        pattern(QStringLiteral(R"(\bnew\s+%1\b)").arg(any)),
        // An object, or a temporary (not a member's definition nor a name qualified by the class).
        pattern(QStringLiteral(R"((?<![\w:~<])%1\s+\w+\s*[({])").arg(any)),
        pattern(QStringLiteral(R"((?<![\w:~<])%1\s*[({])").arg(any)),
    };
    QStringList found;
    for (const Source& s : files) {
        if (s.folder == QLatin1String("requests") || !screens.contains(s.path))
            continue;
        for (const QRegularExpression& re : builds)
            found << matches(s, re);
    }
    return found;
}

TEST(HouseRules, NoScreenBuildsAnAdaptor)
{
    const QStringList screens = screenFiles();
    ASSERT_TRUE(screens.contains(QStringLiteral("src/invoicing/TaxInvoicePrint.cpp")));
    ASSERT_TRUE(screens.contains(QStringLiteral("src/cashier/ScanRoad.cpp")));
    const QSet<QString> adaptors = adaptorsAndBelow(sources());
    ASSERT_TRUE(adaptors.contains(QStringLiteral("TaxPrintParty")));
    ASSERT_TRUE(adaptors.contains(QStringLiteral("QrPaymentParty")));
    const QStringList found = adaptorsBuiltInScreens(sources(), screens, adaptors);
    EXPECT_TRUE(found.isEmpty()) << "an adaptor built by a screen (hand the party a plain value and make its adaptor "
                                    "by a factory on the adaptor):\n"
                                 << listed(found);
}

TEST(HouseRules, AnAdaptorBuiltInAScreenIsSeenHoweverWritten)
{
    struct Case {
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"void frm::F() { auto p = std::make_shared<TaxPrintParty>(db, r, desk); }", true},
        {"void frm::F() { auto p = std::make_shared< Cashier::QrPaymentParty >(db, r, code); }", true},
        {"void frm::F() { std::shared_ptr<OutsideRequests::Adaptor> p(new PlantedParty(db, r)); }", true},
        {"void frm::F() { PlantedParty party(db, r);\n    Host::run(db, this, party); }", true},
        {"void frm::F() { PlantedParty party{db, r}; }", true},
        {"void frm::F() { run(db, this, std::unique_ptr<Adaptor>(new RowOfPlanted(e))); }", true},
        {"void frm::F() { const auto p = PlantedParty::of(db, handOff, desk); }", false},
        {"void frm::F() { PlantedParty::HandOff h;\n    h.by = user; }", false},
        {"void frm::F(const PlantedParty& party, std::shared_ptr<PlantedParty> kept) { party.same(e); }", false},
        {"// std::make_shared<PlantedParty>(db, r)\nvoid frm::F() {}", false},
        {"PlantedParty::PlantedParty(const QSqlDatabase& db) : Adaptor() {}", false},
    };
    const QList<Source> parties = [] {
        Source s;
        s.path = QStringLiteral("src/invoicing/PlantedParty.h");
        s.folder = QStringLiteral("invoicing");
        s.code = QStringLiteral("class PlantedParty final : public OutsideRequests::Adaptor {};\n"
                                "class RowOfPlanted : public PlantedParty {};\nclass Other : public QWidget {};\n"
                                "class TaxPrintParty : public OutsideRequests::Adaptor {};\n"
                                "class QrPaymentParty : public OutsideRequests::Adaptor {};\n");
        return QList<Source>{s};
    }();
    const QSet<QString> adaptors = adaptorsAndBelow(parties);
    EXPECT_FALSE(adaptors.contains(QStringLiteral("Other")));
    const QStringList screens = {QStringLiteral("src/invoicing/Planted.cpp")};
    for (const Case& c : cases) {
        Source s;
        s.path = screens[0];
        s.folder = QStringLiteral("invoicing");
        s.code = withoutComments(QString::fromUtf8(c.code));
        s.text = s.code;
        EXPECT_EQ(!adaptorsBuiltInScreens({s}, screens, adaptors).isEmpty(), c.seen) << c.code;
    }
    // The same code in the host's own room, or in a file that is no screen.
    Source host;
    host.path = QStringLiteral("src/requests/RequestBook.cpp");
    host.folder = QStringLiteral("requests");
    host.code = QStringLiteral("void f() { auto p = std::make_shared<PlantedParty>(db, r); }");
    Source party = host;
    party.path = QStringLiteral("src/invoicing/PlantedParty.cpp");
    party.folder = QStringLiteral("invoicing");
    EXPECT_TRUE(adaptorsBuiltInScreens({host, party}, {host.path}, adaptors).isEmpty());
}

// Whether a window may go while a request is in flight is asked by the
// host's guards, the main window and the program's end (platform, requests
// and shell) alone: no screen or road asks it of its own accord, and so
// never decides what a close means for a request.
QStringList leaveQuestionsOutsideTheirRooms(const QList<Source>& files)
{
    const QSet<QString> rooms = {QStringLiteral("platform"), QStringLiteral("requests"), QStringLiteral("shell")};
    QStringList found;
    for (const Source& s : files) {
        if (rooms.contains(s.folder))
            continue;
        for (const QRegularExpression& re : callsIn(s.code, QStringLiteral("Exchange"), QStringLiteral("mayLeave")))
            found << matches(s, re);
        found << matches(s, pattern(QStringLiteral(R"(\busing\s+(?:::)?Exchange::mayLeave\s*;|&\s*(?:::)?Exchange::mayLeave\b)")));
    }
    return found;
}

TEST(HouseRules, NoFileOutsidePlatformRequestsAndShellAsksWhetherARequestMayBeLeft)
{
    const QStringList found = leaveQuestionsOutsideTheirRooms(sources());
    EXPECT_TRUE(found.isEmpty()) << "Exchange::mayLeave asked outside src/platform, src/requests and src/shell (the "
                                    "host asks before a window with a request in flight closes):\n"
                                 << listed(found);
}

TEST(HouseRules, ALeaveQuestionAskedOutsideItsRoomsIsSeenHoweverWritten)
{
    struct Case {
        const char* path;
        const char* code;
        bool seen;
    };
    const Case cases[] = {
        {"src/cashier/X.cpp", "void frmX::Quit() { if (!Exchange::mayLeave(this)) return; }", true},
        {"src/invoicing/X.cpp", "bool f() { return ::Exchange::mayLeave (window()); }", true},
        {"src/invoicing/X.cpp", "namespace E = Exchange;\nbool f() { return E::mayLeave(); }", true},
        {"src/invoicing/X.cpp", "using namespace Exchange;\nbool f() { return mayLeave(this); }", true},
        {"src/invoicing/X.cpp", "using Exchange::mayLeave;\nbool f() { return mayLeave(this); }", true},
        {"src/app/X.cpp", "std::function<bool()> ask = &Exchange::mayLeave;", true},
        {"src/shell/MDIForm1.cpp", "if (!Exchange::mayLeave()) return;", false},
        {"src/requests/RequestHost.cpp", "if (!Exchange::mayLeave(owner)) return;", false},
        {"src/cashier/X.cpp", "bool mayLeave() const { return !busy_; } void g() { form.mayLeave(); }", false},
    };
    for (const Case& c : cases) {
        Source s;
        s.path = QString::fromUtf8(c.path);
        s.folder = s.path.section(QLatin1Char('/'), 1, 1);
        s.code = QString::fromUtf8(c.code);
        s.text = s.code;
        EXPECT_EQ(!leaveQuestionsOutsideTheirRooms({s}).isEmpty(), c.seen) << c.path << ": " << c.code;
    }
}

// The close question of a window a request is in flight in is the host's:
// a screen that runs a request does not guard its own close.
QStringList closeGuardsOfRequestScreens(const QList<Source>& files)
{
    const QRegularExpression runs = pattern(QStringLiteral(R"(\b(?:OutsideRequests::)?Host::(?:run|again)\s*\()"));
    const QRegularExpression defined = pattern(QStringLiteral(R"((?<![\w:])([\w]+)::(?:closeEvent|reject|done)\s*\()"));
    const QRegularExpression declared =
        pattern(QStringLiteral(R"(\b(?:closeEvent|reject|done)\s*\([^()]*\)\s*(?:const\s*)?(?:override|final)\b)"));
    const QRegularExpression member = pattern(QStringLiteral(R"((?m)^[^\s#].*?(?<![\w:])(\w+)::~?\w+\s*\()"));
    // The classes whose members are defined in a file that runs a request.
    QSet<QString> running;
    for (const Source& s : files)
        if (runs.match(s.code).hasMatch())
            for (auto it = member.globalMatch(s.code); it.hasNext();)
                running << it.next().captured(1);
    QStringList found;
    for (const Source& s : files) {
        for (auto it = defined.globalMatch(s.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString place = s.where(m.capturedStart()) + QStringLiteral(": ") + m.captured();
            if (running.contains(m.captured(1)))
                found << place;
        }
        // Declared (or written inline) in the header of such a class.
        bool declaresOne = false;
        for (const QString& c : running)
            declaresOne = declaresOne || pattern(QStringLiteral(R"(\bclass\s+%1\b[^;{]*\{)").arg(QRegularExpression::escape(c)))
                                             .match(s.code)
                                             .hasMatch();
        if (declaresOne)
            found << matches(s, declared);
    }
    return found;
}

TEST(HouseRules, NoScreenThatRunsARequestGuardsItsOwnClose)
{
    const QStringList found = closeGuardsOfRequestScreens(sources());
    EXPECT_TRUE(found.isEmpty()) << "a screen that runs a request overrides its close (the request host asks before "
                                    "the window closes, and leaves a reply it matches when it goes):\n"
                                 << listed(found);
}

TEST(HouseRules, ACloseGuardOfARequestScreenIsSeenHoweverWritten)
{
    struct Case {
        const char* name;
        QList<QPair<const char*, const char*>> files;
        bool seen;
    };
    const char* runs = R"(void frmX::Pay() { asked = OutsideRequests::Host::run(DbConnection(), this, party); })";
    const QList<Case> cases = {
        {"closeEvent beside the run", {{"src/a/X.cpp", runs}, {"src/a/X2.cpp", "void frmX::closeEvent(QCloseEvent* e)\n{\n}"}}, true},
        {"reject in the same file",
         {{"src/a/X.cpp", "void frmX::Pay() { asked = Host::again(db, this, party, id); }\nvoid frmX::reject()\n{\n}"}},
         true},
        {"done declared in the header",
         {{"src/a/X.cpp", runs}, {"src/a/X.h", "class frmX : public QDialog {\nprotected:\n    void done(int r) override;\n};"}},
         true},
        {"reject written inline",
         {{"src/a/X.cpp", runs}, {"src/a/X.h", "class frmX : public QDialog {\n    void reject() override { }\n};"}},
         true},
        {"a screen that runs none", {{"src/a/Y.cpp", "void frmY::closeEvent(QCloseEvent* e)\n{\n}"}}, false},
        {"a road's own name", {{"src/a/X.cpp", runs}, {"src/a/X3.cpp", "void frmX::Done()\n{\n  box.reject();\n}"}}, false},
    };
    for (const Case& c : cases) {
        QList<Source> files;
        for (const auto& [path, code] : c.files) {
            Source s;
            s.path = QString::fromUtf8(path);
            s.folder = s.path.section(QLatin1Char('/'), 1, 1);
            s.code = QString::fromUtf8(code);
            s.text = s.code;
            files << s;
        }
        EXPECT_EQ(!closeGuardsOfRequestScreens(files).isEmpty(), c.seen) << c.name;
    }
}

// A screen reads its controls, calls a store or a rule and writes its
// controls: its SQL and its transactions live in the store beside it.
TEST(HouseRules, ScreenFilesHoldNoSqlTextAndOpenNoTransaction)
{
    const QSet<QString> classes = screenClasses();
    ASSERT_TRUE(classes.contains(QStringLiteral("frm停车费收费")));
    ASSERT_TRUE(classes.contains(QStringLiteral("MDIForm1")));
    const QStringList screens = screenFiles();
    ASSERT_TRUE(screens.contains(QStringLiteral("src/cashier/CashierWindowCollection.cpp")));
    ASSERT_TRUE(screens.contains(QStringLiteral("src/registration/ReceivableWindow.cpp")));
    ASSERT_FALSE(screens.contains(QStringLiteral("src/cashier/CashierStore.cpp")));
    const QRegularExpression literal = pattern(QStringLiteral(R"("(?:[^"\\\n]|\\.)*")"));
    const QRegularExpression sql = pattern(
        QStringLiteral(R"(\b(?:SELECT\s|INSERT\s+INTO\b|DELETE\s+FROM\b|UPDATE\s+\S+\s+SET\b|CREATE\s+(?:TABLE|INDEX)\b)|\sWHERE\s)"), true);
    const QRegularExpression transaction = pattern(QStringLiteral(R"(\bSql::Transaction\b(?!::)|\.transaction\s*\()"));
    QStringList found;
    for (const Source& s : sources()) {
        if (!screens.contains(s.path))
            continue;
        for (auto it = literal.globalMatch(s.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (sql.match(m.captured()).hasMatch())
                found << s.where(m.capturedStart()) + QStringLiteral(": SQL text ") + m.captured();
        }
        for (const QString& t : matches(s, transaction))
            found << t + QStringLiteral(" (a transaction)");
    }
    EXPECT_TRUE(found.isEmpty()) << "screen files with SQL text or a transaction (move it into the store beside the "
                                    "screen, and hand the store plain values):\n"
                                 << listed(found);
}

// Boxes, input boxes and file dialogs go through the one seam (MsgBox), which
// the tests script; the Chinese locale only dresses the seam's file dialog.
TEST(HouseRules, NoMessageBoxOutsideTheSeam)
{
    const QRegularExpression boxes =
        pattern(QStringLiteral(R"(\b(?:QMessageBox|QInputDialog|QFileDialog|QColorDialog|QFontDialog|QErrorMessage)\b)"));
    const QHash<QString, QSet<QString>> allowed = {
        {QStringLiteral("src/platform/MsgBox.cpp"),
         {QStringLiteral("QMessageBox"), QStringLiteral("QInputDialog"), QStringLiteral("QFileDialog")}},
        {QStringLiteral("src/platform/MsgBox.h"), {QStringLiteral("QMessageBox"), QStringLiteral("QInputDialog")}},
        {QStringLiteral("src/platform/ChineseLocale.h"), {QStringLiteral("QFileDialog")}},
        {QStringLiteral("src/platform/ChineseLocale.cpp"), {QStringLiteral("QFileDialog")}},
    };
    QStringList found;
    for (const Source& s : sources())
        for (auto it = boxes.globalMatch(s.code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!allowed.value(s.path).contains(m.captured()))
                found << s.where(m.capturedStart()) + QStringLiteral(": ") + m.captured();
        }
    EXPECT_TRUE(found.isEmpty()) << "message boxes, input boxes or file dialogs outside src/platform/MsgBox (use "
                                    "MsgBox::show, MsgBox::inputBox, MsgBox::openFileName and its kin):\n"
                                 << listed(found);
}

// No source file runs over 900 lines (the grid aside) and no function over
// 80: a bigger screen is split by area or into panels, a long function into
// one per step.
TEST(HouseRules, FilesAndFunctionsStayWithinTheirSize)
{
    constexpr int kFileLines = 900;
    constexpr int kFunctionLines = 80;
    const QSet<QString> bigAllowed = {QStringLiteral("src/platform/FlexGrid.cpp")};
    // A function's body opens on a line of its own, after its head (the
    // parameters' closing parenthesis, qualifiers, or a constructor's
    // initialisers); a block or a lambda opens at the end of its line.
    const QRegularExpression head = pattern(
        QStringLiteral(R"(\)\s*(?:const|override|noexcept|final|mutable|&|&&|\s)*$|^\s*[:,].*$|->\s*[\w:<>]+\s*$)"));
    const QRegularExpression literals = pattern(QStringLiteral(R"("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')"));
    QStringList found;
    for (const Source& s : sources()) {
        const QStringList lines = s.code.split(QLatin1Char('\n'));
        if (lines.size() > kFileLines + 1 && !bigAllowed.contains(s.path))
            found << s.path + QStringLiteral(": %1 lines").arg(lines.size() - 1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i].trimmed() != QLatin1String("{"))
                continue;
            qsizetype before = i - 1;
            while (before > 0 && lines[before].trimmed().isEmpty())
                --before;
            if (!head.match(lines[before]).hasMatch())
                continue;
            int depth = 0;
            qsizetype end = i;
            for (; end < lines.size(); ++end) {
                const QString line = QString(lines[end]).remove(literals);
                depth += int(line.count(QLatin1Char('{'))) - int(line.count(QLatin1Char('}')));
                if (depth == 0)
                    break;
            }
            if (end - i - 1 > kFunctionLines)
                found << s.path + QStringLiteral(":%1: a function of %2 lines").arg(i + 1).arg(end - i - 1);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << "files over " << kFileLines << " lines or functions over " << kFunctionLines
                                  << " (split by meaning):\n"
                                  << listed(found);
}

// The rules read the code without its comments (a comment may name what it
// must not do) and with its literals whole.
TEST(HouseRules, CommentsAreSetAsideAndLiteralsKept)
{
    const QString text = QStringLiteral("a // UPDATE WYZJ\nb /* x\n y */ \"// kept\" R\"(/* kept */)\" '\"' c");
    const QString code = withoutComments(text);
    EXPECT_EQ(code.size(), text.size());
    EXPECT_EQ(code.count(QLatin1Char('\n')), 2);
    EXPECT_FALSE(code.contains(QStringLiteral("WYZJ")));
    EXPECT_FALSE(code.contains(QStringLiteral("x")));
    EXPECT_TRUE(code.contains(QStringLiteral("\"// kept\"")));
    EXPECT_TRUE(code.contains(QStringLiteral("R\"(/* kept */)\"")));
    EXPECT_TRUE(code.endsWith(QStringLiteral("'\"' c")));
}
