// 外部请求核对; see RequestBookWindow.h.
#include "requests/RequestBookWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/MsgBox.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "requests/RequestQuestion.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

namespace {

// The book open in the main window (one at a time: its menu's).
QPointer<frm外部请求核对>& shown()
{
    // A guarded pointer: it turns null when the form is destroyed, so OpenOn never reaches a
    // closed book through it.
    static QPointer<frm外部请求核对> book;
    return book;
}

} // namespace

frm外部请求核对::frm外部请求核对(QWidget* parent) : ChildForm(parent)
{
    // Each new form takes the slot over, so OpenOn and ShowRequest reach the one built last.
    shown() = this;
    setObjectName(QStringLiteral("frm外部请求核对"));
    setWindowTitle(QStringLiteral("外部请求核对"));
    Twips::resize(this, 13800, 7800);
    Ui::fieldLabel(this, QStringLiteral("管理处"), 120, 150, 840);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 1020, 120, 2880, 330);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("刷新"), 4080, 90, 1200, 390);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 120, 600, 13560, 5100);
    Ui::keepEdges(MSFlexGrid1, Ui::Right | Ui::Bottom);
    Label1 = Ui::label(this, QStringLiteral("Label1"), {}, 120, 5820, 13560, 1020);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui::keepEdges(Label1, Ui::Bottom, false);
    // Each button's handler captures its own index, which Command1_Click reads as the position of
    // the offer in the chosen line's question.
    for (int i = 0; i < int(Command1.size()); ++i) {
        Command1[i] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command1"), i), {}, 120 + i * 4560, 6960, 4440, 420);
        Ui::keepEdges(Command1[i], Ui::Bottom, false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    connect(Combo1, &QComboBox::activated, this, &frm外部请求核对::Combo1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm外部请求核对::Command2_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &frm外部请求核对::MSFlexGrid1_Click);
}

void frm外部请求核对::Form_Load()
{
    // Placed in the area, whatever other screens are open (the area would
    // put it beside them, mostly out of sight).
    CenterFormWithinArea(this);
    // A failure to list the offices is reported, not thrown; with no office chosen, FillBook
    // leaves the grid empty.
    Trap([&] { Offices::fill(Combo1); }, ReportDescriptionInfo);
    if (Combo1->count() > 0)
        Combo1->setCurrentIndex(0);
    FillBook();
}

bool frm外部请求核对::OpenOn(qint64 id)
{
    OpenScreenOfMenu(QStringLiteral("外部请求核对"));
    // False when no form stands in shown() after the menu's screen is opened, or when that form
    // does not list the request.
    return shown() && shown()->ShowRequest(id);
}

bool frm外部请求核对::ShowRequest(qint64 id)
{
    OutsideRequests::Entry e;
    // A read that fails or finds no row (id 0) returns false before the office or the grid is
    // touched.
    if (!Trap([&] { e = OutsideRequests::read(DbConnection(), id); }, ReportDescriptionInfo) || e.id == 0)
        return false;
    const int office = Offices::codes(Combo1).indexOf(e.request.office.trimmed());
    // The book is refilled only when the request's office differs from the one shown; an office
    // not in the list keeps the current book, where the search below then usually fails.
    if (office >= 0 && office != Combo1->currentIndex()) {
        Combo1->setCurrentIndex(office);
        FillBook();
    }
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].entry.id == id) {
            // Row 0 is the header, so line i sits in grid row i + 1.
            MSFlexGrid1->setRow(i + 1);
            ShowChosen();
            return true;
        }
    return false;
}

void frm外部请求核对::Combo1_Click() { FillBook(); }

void frm外部请求核对::Command2_Click() { FillBook(); }

void frm外部请求核对::MSFlexGrid1_Click() { ShowChosen(); }

void frm外部请求核对::Command1_Click(int index)
{
    const OutsideRequests::BookLine* line = Chosen();
    // No chosen line, or a button beyond the line's offers, writes nothing.
    if (!line || index >= line->question.offers.size())
        return;
    const OutsideRequests::Offer offer = line->question.offers[index];
    const std::optional<OutsideRequests::Made> read = OutsideRequests::readNumbers(offer, line->entry);
    // No numbers read (nullopt) means nothing is written.
    if (!read)
        return;
    OutsideRequests::Written written;
    // A copy, so the write does not go through a pointer into lines_, which the refill below
    // replaces.
    const OutsideRequests::BookLine chosen = *line;
    if (!Trap([&] {
            written = OutsideRequests::writeFinding(DbConnection(), chosen, offer.finding, *read, LoginState.UserCode,
                                                    Clock::now());
        }, ReportDescriptionInfo))
        return;
    // The text is shown whether the finding was written or refused, and the book is refilled
    // either way, so a row that moved meanwhile shows as it now stands.
    MsgBox::show(written.text);
    FillBook();
}

void frm外部请求核对::FillBook()
{
    // Cleared first: without an office, or when the read fails, the grid shows no lines rather
    // than those of the previous office.
    lines_.clear();
    const QString office = Offices::code(Combo1);
    if (!office.isEmpty())
        Trap([&] { lines_ = OutsideRequests::book(DbConnection(), office); }, ReportDescriptionInfo);
    const QStringList columns = OutsideRequests::bookColumns();
    MSFlexGrid1->setCols(columns.size());
    // One header row plus one row per line: three lines make four rows.
    MSFlexGrid1->setRows(lines_.size() + 1);
    MSFlexGrid1->setFixedRows(1);
    MSFlexGrid1->setFixedCols(0);
    for (int c = 0; c < columns.size(); ++c)
        MSFlexGrid1->setTextMatrix(0, c, columns[c]);
    for (int i = 0; i < lines_.size(); ++i) {
        const QStringList cells = OutsideRequests::bookCells(lines_[i]);
        for (int c = 0; c < cells.size(); ++c)
            MSFlexGrid1->setTextMatrix(i + 1, c, cells[c]);
        // Each row carries its request's id, and the line's question becomes the row's tooltip.
        MSFlexGrid1->setRowData(i + 1, lines_[i].entry.id);
        MSFlexGrid1->setRowToolTip(i + 1, lines_[i].question.text);
    }
    for (int c = 0; c < columns.size(); ++c)
        MSFlexGrid1->widenToText(c);
    // With no lines the header row is current, so Chosen() returns null and the label says there
    // is nothing to check.
    MSFlexGrid1->setRow(lines_.isEmpty() ? 0 : 1);
    ShowChosen();
}

const OutsideRequests::BookLine* frm外部请求核对::Chosen() const
{
    const int row = MSFlexGrid1->Row();
    // Row 0, or a row past the lines, chooses nothing.
    return row >= 1 && row <= lines_.size() ? &lines_[row - 1] : nullptr;
}

void frm外部请求核对::ShowChosen()
{
    const OutsideRequests::BookLine* line = Chosen();
    Label1->setText(line ? line->question.text
                         : lines_.isEmpty() ? QStringLiteral("没有需要核对的外部请求") : QString());
    // Each finding's button is as wide as its words need (at least its
    // design width), the next one beside it.
    int left = Twips::toPx(120);
    for (int i = 0; i < int(Command1.size()); ++i) {
        const bool offered = line && i < line->question.offers.size();
        QPushButton* b = Command1[i];
        b->setText(offered ? line->question.offers[i].text : QString());
        // Buttons past the line's offers are hidden and leave no gap. With two offers both
        // narrower than 4440 twips, the first starts at 120 twips and the second at 4680 (120 +
        // 4440 + 120), in pixels.
        b->setVisible(offered);
        if (!offered)
            continue;
        const int width = qMax(Twips::toPx(4440), b->sizeHint().width());
        b->setGeometry(left, b->y(), width, b->height());
        left += width + Twips::toPx(120);
    }
}
