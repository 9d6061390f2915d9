#include "registration/ReceivableWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "common/Months.h"
#include "common/Sql.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/FormLayout.h"
#include "platform/ItemText.h"
#include "platform/MsgBox.h"
#include "platform/ProgressPace.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"
#include "platform/WaitCursor.h"
#include "registration/ReceivableStore.h"
#include "registration/Receivables.h"
#include "shell/Connection.h"
#include "shell/LoginState.h"
#include "shell/Offices.h"

using namespace Receivables;

namespace {

const QString kCaption = QStringLiteral("停车费用应收生成处理");
const QString kNoRange = QStringLiteral("请输入日期范围");
const QString kBadRange = QStringLiteral("请输入正确的年月范围(例200512)");

// Grid layouts; the last four columns carry the payer's ids.
const QString kRegistrationLayout = QStringLiteral(
    "<序 |^选择|<车库                     |<车位编号 |<车位          |<车主姓名                      |<地址                                   |<登记日期      |<注销日期     ||||");
const QString kOwnershipLayout = QStringLiteral(
    "<序 |^选择|<车库                     |<车位编号 |<产权人                     |<收费项目              |>金额      |<计费日期      |<注销日期     ||||");

constexpr int kCols = 13;
constexpr int kColGarage = 2, kColItem = 5, kColAmount = 6, kColStart = 7, kColEnd = 8, kColCustomer = 9, kColZl = 10,
              kColZh = 11, kColId = 12;


// A date cell read back: empty is no date; anything else must be one.
QDate cellDate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const QDate d = Vb::ToDate(text);
    if (!d.isValid())
        throw Err::TypeMismatch();
    return d;
}

// The garages' list. A garage ticked or unticked changes its check box
// alone: only that item is drawn again (a list view lays out and draws
// all its items again at any other change of an item's data).
class GarageList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        if (topLeft == bottomRight && roles == QList<int>{Qt::CheckStateRole})
            QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        else
            QListWidget::dataChanged(topLeft, bottomRight, roles);
    }
};

} // namespace

CW表单生成::CW表单生成(QWidget* parent) : ChildForm(parent)
{
    setObjectName(QStringLiteral("CW表单生成"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("微软雅黑"), 9));
    Twips::resize(this, 15240, 9900);

    Label1[0] = Ui::label(this, Ui::indexed("Label1", 0), QStringLiteral("管理项目"), 120, 180, 840);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, 960, 120, 3000, 300);
    Label1[1] = Ui::label(this, Ui::indexed("Label1", 1), QStringLiteral("车主类型"), 4200, 180, 840);
    Combo3 = Ui::make<QComboBox>(this, QStringLiteral("Combo3"), {}, 5040, 120, 2400, 300);
    Combo3->addItems({QStringLiteral("本小区业户"), QStringLiteral("本小区租赁户"), QStringLiteral("非小区业户"),
                      QStringLiteral("车位产权人")});
    Combo3->setCurrentIndex(-1);

    Check1 = Ui::make<QCheckBox>(this, QStringLiteral("Check1"), QStringLiteral("选择全部车库"), 120, 540, 2400, 300);
    Check2 = Ui::make<QCheckBox>(this, QStringLiteral("Check2"), QStringLiteral("选择全部车主"), 3000, 540, 2400, 300);
    List1 = Ui::make<GarageList>(this, QStringLiteral("List1"), {}, 120, 900, 2760, 7800);
    // Ticking every garage draws the whole list again: its names are drawn
    // from text laid out once.
    drawFromKeptText(List1);
    MSFlexGrid1 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid1"), {}, 3000, 900, 12120, 6600);
    MSFlexGrid1->setFormatString(kRegistrationLayout);
    MSFlexGrid1->setRows(1);

    Picture1 = Ui::make<QFrame>(this, QStringLiteral("Picture1"), {}, 3000, 7560, 12120, 1020);
    Picture1->setFont(QFont(QStringLiteral("宋体"), 9));
    Label1[2] = Ui::label(Picture1, Ui::indexed("Label1", 2), QStringLiteral("年月范围 从           到"), 120, 360, 2400);
    Text2[0] = Ui::make<QLineEdit>(Picture1, Ui::indexed("Text2", 0), {}, 1140, 330, 840, 300);
    Text2[1] = Ui::make<QLineEdit>(Picture1, Ui::indexed("Text2", 1), {}, 2460, 330, 840, 300);
    for (int i = 0; i < 2; ++i) {
        ProgressBar1[i] = Ui::make<QProgressBar>(Picture1, Ui::indexed("ProgressBar1", i), {}, 3600, 120 + i * 420, 5400, 300);
        ProgressBar1[i]->setRange(0, 100);
        ProgressBar1[i]->setValue(0);
        ProgressBar1[i]->setTextVisible(false);
    }
    Command1[0] = Ui::make<QPushButton>(Picture1, Ui::indexed("Command1", 0), QStringLiteral("应收生成"), 9360, 300, 1200, 420);
    Command2 = Ui::make<QPushButton>(Picture1, QStringLiteral("Command2"), QStringLiteral("退出"), 10800, 300, 960, 420);

    StatusBar1 = Ui::statusBar(this);

    // The tick marks a grid row carries in its column 1.
    Image1[0] = Ui::make<QLabel>(this, Ui::indexed("Image1", 0), QStringLiteral("□"), 0, 0, 195, 180);
    Image1[1] = Ui::make<QLabel>(this, Ui::indexed("Image1", 1), QStringLiteral("☑"), 0, 0, 195, 180);
    for (QLabel* l : Image1)
        l->hide();

    connect(Combo1, &QComboBox::currentIndexChanged, this, &CW表单生成::Combo1_Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &CW表单生成::Combo3_Click);
    connect(List1, &QListWidget::itemChanged, this, &CW表单生成::List1_ItemCheck);
    connect(Check1, &QCheckBox::clicked, this, &CW表单生成::Check1_Click);
    connect(Check2, &QCheckBox::clicked, this, &CW表单生成::Check2_Click);
    connect(MSFlexGrid1, &FlexGrid::Click, this, &CW表单生成::MSFlexGrid1_Click);
    for (int i = 0; i < 2; ++i) {
        Text2[i]->installEventFilter(this);
        OnKeyPress(Text2[i], [this, i](int& k) { Text2_KeyPress(i, k); });
    }
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command2, &QPushButton::clicked, this, &CW表单生成::Command2_Click);
}

void CW表单生成::Form_Load()
{
    Trap(
        [&] {
            // Every office with the special-audit right, else the offices of
            // the departments of the operator's posts.
            Offices::fill(Combo1, Offices::Rule::PostsHeld);
            OfficeCodes = Offices::codes(Combo1);
            const QString month = Months::textOf(Clock::today());
            Text2[0]->setText(month);
            Text2[1]->setText(month);
            // The first owner type: an empty grid in the registration layout.
            if (Combo3->currentIndex() == 0)
                Combo3_Click();
            else
                Combo3->setCurrentIndex(0);
            for (int c = kCols - 4; c < MSFlexGrid1->Cols(); ++c)
                MSFlexGrid1->setColWidth(c, 0);
        },
        ReportNumberBlank);
}

void CW表单生成::Form_Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

void CW表单生成::resizeEvent(QResizeEvent* event)
{
    ChildForm::resizeEvent(event);
    Layout();
}

void CW表单生成::Layout()
{
    // Each step on its own: a size that would be negative skips that step.
    const int inW = width(), inH = height();
    const int status = Ui::statusBarHeight(this);
    const int lh = inH - status - List1->y() - Twips::toPx(45);
    if (lh >= 0)
        List1->resize(List1->width(), lh);
    const int pt = inH - status - Picture1->height();
    if (pt >= 0)
        Picture1->move(Picture1->x(), pt);
    const int gw = inW - MSFlexGrid1->x() - Twips::toPx(30);
    if (gw >= 0) {
        MSFlexGrid1->resize(gw, MSFlexGrid1->height());
        Picture1->resize(gw, Picture1->height());
    }
    const int gh = Picture1->y() - MSFlexGrid1->y();
    if (gh >= 0)
        MSFlexGrid1->resize(MSFlexGrid1->width(), gh);
}

bool CW表单生成::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (int i = 0; i < 2; ++i)
            if (watched == Text2[i])
                Text2_GotFocus(i);
    return ChildForm::eventFilter(watched, event);
}

QString CW表单生成::OfficeCode() const
{
    return Offices::code(Combo1);
}

void CW表单生成::Combo1_Click()
{
    WaitCursor wait;
    Trap(
        [&] {
            if (Combo1->currentIndex() < 0)
                return;
            const QSqlDatabase db = DbConnection();
            const QString office = OfficeCode();
            if (const std::optional<QVariant> flag = Offices::commercialFlag(db, office)) {
                const QSignalBlocker block(Combo3);
                Combo3->clear();
                Combo3->addItems(ownerTypes(*flag));
                Combo3->setCurrentIndex(-1);
            }
            const QList<OfficeGarage> garages = GaragesOf(db, office);
            {
                const QSignalBlocker block(List1);
                List1->clear();
                GarageCodes.clear();
                MSFlexGrid1->setRows(1);
                Shown.reset();
                for (const OfficeGarage& g : garages) {
                    auto* item = new QListWidgetItem(QStringLiteral("[") + g.code + QStringLiteral("] ") + g.name, List1);
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(Qt::Unchecked);
                    GarageCodes << Sql::code(g.code);
                }
            }
        },
        ReportRunTogether);
}

void CW表单生成::Combo3_Click() { 车库变更(); }

void CW表单生成::List1_ItemCheck(QListWidgetItem* item)
{
    Trap(
        [&] {
            if (!MonthsChecked())
                return;
            if (!AddOrRemoveGarage(List1->row(item)))
                RebuildGrid();
        },
        ReportNumberBlank);
}

void CW表单生成::车库变更()
{
    Trap(
        [&] {
            if (MonthsChecked())
                RebuildGrid();
        },
        ReportNumberBlank);
}

bool CW表单生成::MonthsChecked()
{
    QString from = Text2[0]->text(), to = Text2[1]->text();
    if (from.isEmpty() || to.isEmpty()) {
        MsgBox::show(kNoRange);
        return false;
    }
    // The from-month selects the candidates: only real months.
    if (!Months::isValid(from) || !Months::isValid(to)) {
        MsgBox::show(kBadRange);
        return false;
    }
    if (from > to) {
        Text2[0]->setText(to);
        Text2[1]->setText(from);
    }
    return true;
}

void CW表单生成::RebuildGrid()
{
    Shown.reset();
    // The grid is drawn once, in its layout and widths after the last
    // garage.
    const FlexGrid::RedrawOff held(MSFlexGrid1, FlexGrid::RedrawOff::Hidden);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setCols(2);
    if (Combo3->currentIndex() < 0)
        return;
    MSFlexGrid1->setFormatString(kindOf(Combo3->currentText()) == PayerKind::Ownership ? kOwnershipLayout
                                                                                        : kRegistrationLayout);
    for (int c = 0; c < kCols - 4; ++c)
        TitleWidths[c] = MSFlexGrid1->ColWidth(c);
    for (int c = kCols - 4; c < kCols; ++c)
        MSFlexGrid1->setColWidth(c, 0);
    GridRows shown{Combo3->currentText(), Text2[0]->text(), OfficeCode(), QList<int>(GarageCodes.size(), -1)};
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked && i < GarageCodes.size())
            shown.rows[i] = LoadGenerationCandidates(GarageCodes[i], MSFlexGrid1->Rows());
    WidenToRows(1, MSFlexGrid1->Rows() - 1);
    Shown = std::move(shown);
}

bool CW表单生成::AddOrRemoveGarage(int index)
{
    // Only onto rows read for the same office, owner type and from-month,
    // with this garage's rows there exactly when it was ticked before.
    if (!Shown || Combo3->currentIndex() < 0 || Shown->kind != Combo3->currentText() ||
        Shown->from != Text2[0]->text() || Shown->office != OfficeCode() || index < 0 ||
        index >= Shown->rows.size() || Shown->rows.size() != GarageCodes.size() || MSFlexGrid1->Cols() != kCols)
        return false;
    const bool ticked = List1->item(index)->checkState() == Qt::Checked;
    if (ticked != (Shown->rows[index] < 0))
        return false;
    int at = 1, rows = 1;
    for (int i = 0; i < Shown->rows.size(); ++i) {
        if (i != index && (List1->item(i)->checkState() == Qt::Checked) != (Shown->rows[i] >= 0))
            return false;
        if (i < index)
            at += std::max(Shown->rows[i], 0);
        rows += std::max(Shown->rows[i], 0);
    }
    if (rows != MSFlexGrid1->Rows())
        return false;
    GridRows shown = *Shown;
    Shown.reset();
    const FlexGrid::RedrawOff held(MSFlexGrid1);
    if (ticked) {
        shown.rows[index] = LoadGenerationCandidates(GarageCodes[index], at);
        WidenToRows(at, at + shown.rows[index] - 1);
    } else {
        MSFlexGrid1->removeRows(at, shown.rows[index]);
        shown.rows[index] = -1;
        // The columns as the remaining rows alone make them.
        for (int c = 0; c < kCols - 4; ++c)
            MSFlexGrid1->setColWidth(c, TitleWidths[c]);
        WidenToRows(1, MSFlexGrid1->Rows() - 1);
    }
    // The rows after run on from the new ones; no payer stays ticked, as
    // after a rebuild.
    for (int r = at; r < MSFlexGrid1->Rows(); ++r)
        MSFlexGrid1->setTextMatrix(r, 0, QString::number(r));
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        SetTick(r, false);
    Shown = std::move(shown);
    return true;
}

int CW表单生成::LoadGenerationCandidates(const QString& garage, int at)
{
    const PayerKind kind = kindOf(Combo3->currentText());
    if (kind == PayerKind::None)
        return 0;
    WaitCursor wait;
    const QSqlDatabase db = DbConnection();
    const QString office = OfficeCode();
    // Billable from the from-month: not ended, or ended in a later month.
    const QDate endsAfter = Months::firstDay(Months::next(Months::number(Text2[0]->text())));
    const QList<ReceivableStore::Candidate> payers =
        ReceivableStore::candidates(db, kind, Combo3->currentText(), office, garage, endsAfter);

    const FlexGrid::RedrawOff held(MSFlexGrid1, FlexGrid::RedrawOff::Hidden);
    // A registration's garage as the list names it, looked up once a code.
    QHash<QString, QString> garageTexts;
    const auto garageText = [&](const QString& code) {
        auto it = garageTexts.constFind(code);
        if (it == garageTexts.cend()) {
            QString text = code;
            const QString prefix = QStringLiteral("[") + code + QStringLiteral("]");
            for (int i = 0; i < List1->count(); ++i)
                if (Vb::CodeBeforeBlank(List1->item(i)->text()) == prefix) {
                    text = List1->item(i)->text();
                    break;
                }
            it = garageTexts.insert(code, text);
        }
        return *it;
    };
    // A stored date's text made once: the payers share a few dates.
    QHash<QString, QString> dateTexts;
    const auto dateText = [&](const QVariant& v) {
        if (v.isNull() || v.typeId() != QMetaType::QString)
            return Vb::ShortDate(v);
        const QString stored = v.value<QString>();
        auto it = dateTexts.constFind(stored);
        if (it == dateTexts.cend())
            it = dateTexts.insert(stored, Vb::ShortDate(v));
        return *it;
    };
    const int count = int(payers.size());
    MSFlexGrid1->insertRows(at, count);
    int r = at;
    QStringList cells(kCols);
    for (const ReceivableStore::Candidate& q : payers) {
        cells.fill(QString());
        cells[0] = Sql::wholeText(r);
        if (kind == PayerKind::Registration) {
            cells[2] = garageText(Sql::textOf(q.garage));
            cells[3] = q.space.isNull() ? QStringLiteral("非固定车位") : Sql::textOf(q.space);
            cells[4] = Sql::textOf(q.spaceName);
            cells[5] = Sql::textOf(q.owner);
            cells[6] = Sql::textOf(q.address);
            cells[7] = dateText(q.start);
            cells[8] = dateText(q.end);
            cells[kColCustomer] = Sql::textOf(q.customer);
            cells[kColZl] = Sql::textOf(q.zl);
            cells[kColZh] = Sql::textOf(q.zh);
            cells[kColId] = Sql::textOf(q.id);
        } else {
            cells[2] = Sql::textOf(q.garage);
            cells[3] = Sql::textOf(q.space);
            cells[4] = Sql::textOf(q.owner);
            cells[kColItem] = Sql::textOf(q.item) + QLatin1Char(' ') + Sql::textOf(q.itemName);
            cells[kColAmount] = q.amount.isNull() ? QStringLiteral("0") : Decimal::fromSql(q.amount).toPlain();
            cells[kColStart] = dateText(q.start);
            cells[kColEnd] = dateText(q.end);
            cells[kColZh] = Sql::textOf(q.zh);
            cells[kColId] = Sql::textOf(q.id);
        }
        for (int c = 0; c < kCols; ++c)
            if (c != 1)
                MSFlexGrid1->setTextMatrix(r, c, cells[c]);
        SetTick(r, false);
        ++r;
    }
    return count;
}

void CW表单生成::WidenToRows(int first, int last)
{
    // Columns 0 to 8 only grow, to the widest text of those rows.
    if (first <= last)
        WidenColumnsToText(MSFlexGrid1, QFontMetrics(font()), {0, 1, 2, 3, 4, 5, 6, 7, 8}, first, last);
}

void CW表单生成::SetTick(int row, bool ticked)
{
    MSFlexGrid1->setTextMatrix(row, 1, Image1[ticked ? 1 : 0]->text());
    MSFlexGrid1->setCellForeColor(row, 1, Qt::red);
}

bool CW表单生成::Ticked(int row) const { return MSFlexGrid1->TextMatrix(row, 1) == Image1[1]->text(); }

void CW表单生成::MSFlexGrid1_Click()
{
    const int r = MSFlexGrid1->Row();
    if (r < 1 || r >= MSFlexGrid1->Rows() || MSFlexGrid1->Cols() < kCols)
        return;
    if (MSFlexGrid1->TextMatrix(r, kColGarage).isEmpty())
        return;
    SetTick(r, !Ticked(r));
}

void CW表单生成::Check1_Click()
{
    Trap(
        [&] {
            const bool all = Check1->isChecked();
            Shown.reset();
            if (all)
                MSFlexGrid1->setRows(1);
            // Every garage ticked or unticked, then the grid rebuilt as a
            // single tick rebuilds it, once: each garage is loaded once. A
            // month box in error is reported for each garage, as ticking
            // them one by one reports it.
            {
                const QSignalBlocker block(List1);
                for (int i = 0; i < List1->count(); ++i)
                    List1->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
            }
            List1->viewport()->update();
            const QString from = Text2[0]->text(), to = Text2[1]->text();
            const bool monthsReady = !from.isEmpty() && !to.isEmpty() && Months::isValid(from) && Months::isValid(to);
            const int rebuilds = List1->count() == 0 ? 0 : monthsReady ? 1 : List1->count();
            for (int i = 0; i < rebuilds; ++i)
                车库变更();
            if (!all)
                MSFlexGrid1->setRows(1);
        },
        ReportNumberBlank);
}

void CW表单生成::Check2_Click()
{
    Trap(
        [&] {
            if (MSFlexGrid1->Cols() < kCols)
                return;
            const FlexGrid::RedrawOff held(MSFlexGrid1, FlexGrid::RedrawOff::Hidden);
            for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
                SetTick(r, Check2->isChecked());
        },
        ReportNumberBlank);
}

void CW表单生成::Text2_GotFocus(int index)
{
    // After the focus change has placed the cursor.
    QTimer::singleShot(0, Text2[index], [box = Text2[index]] { box->selectAll(); });
}

void CW表单生成::Text2_KeyPress(int index, int& KeyAscii)
{
    Trap(
        [&] {
            KeyAscii = NumericKeyFilter(KeyAscii, Text2[index]);
            if (KeyAscii == 13) {
                KeyAscii = 0;
                if (index == 0)
                    focusNextChild();
            }
        },
        ReportNumberBlank);
}

void CW表单生成::Command1_Click(int)
{
    WaitCursor wait;
    Trap(
        [&] {
            QString from = Text2[0]->text(), to = Text2[1]->text();
            if (!Months::isValid(from) || !Months::isValid(to)) {
                MsgBox::show(kBadRange);
                return;
            }
            // A range typed backwards is taken the right way round, as the
            // rebuild of the list takes it.
            if (from > to) {
                std::swap(from, to);
                Text2[0]->setText(from);
                Text2[1]->setText(to);
            }
            const int payers = MSFlexGrid1->Rows() - 1;
            // A bar whose maximum equals its minimum shows a busy animation:
            // with no payer row it stays an empty bar.
            ProgressBar1[0]->setRange(0, qMax(payers, 1));
            ProgressBar1[0]->setValue(0);
            if (payers <= 0 || MSFlexGrid1->Cols() < kCols)
                return;
            const int written = GenerateTickedPayers(payers);
            ProgressBar1[0]->setValue(payers);
            ProgressBar1[1]->setValue(ProgressMonth);
            // The grid's current row moves once, to the last payer.
            MSFlexGrid1->setRow(payers);
            MSFlexGrid1->setCol(1);
            MsgBox::show(written > 0 ? QStringLiteral("应收生成完成，共生成%1条应收记录").arg(written)
                                     : QStringLiteral("应收生成完成，没有需要生成的应收"));
        },
        ReportNumberBlank);
}

int CW表单生成::GenerateTickedPayers(int payers)
{
    // Each payer's rows are written under a savepoint of their own:
    // a payer that fails leaves nothing behind, and the run goes on
    // with the next one. The payers are committed in batches, at
    // every showing of the progress (ten times a second) and before a
    // payer's message, so the run does not wait for the disk once a
    // payer, another desk waits a moment at most, and the window is
    // painted and a message shown with the payers before committed
    // and no transaction open.
    const QSqlDatabase db = DbConnection();
    ReceivableWriter writer(db, LoginState.UserCode, Clock::now());
    int written = 0;
    ProgressBar1[1]->setRange(0, Months::number(Text2[1]->text()));
    ProgressBar1[1]->setValue(0);
    ProgressMonth = 0;
    ProgressPace pace(100);
    // The ticked payers from a row on are read a few dozen at once, inside
    // the batch that writes them, up to aheadTo; the batch is committed and
    // the progress shown between such blocks.
    const PayerKind kind = kindOf(Combo3->currentText());
    const int from = Months::number(Text2[0]->text()), to = Months::number(Text2[1]->text());
    int aheadTo = 0;
    for (int r = 1; r <= payers; ++r) {
        if (r > aheadTo && pace.due()) {
            writer.commitBatch();
            ProgressBar1[0]->setValue(r - 1);
            ProgressBar1[1]->setValue(ProgressMonth);
            ProgressPace::paint();
        }
        if (!Ticked(r))
            continue;
        writer.beginBatch();
        if (r > aheadTo && kind != PayerKind::None) {
            QList<qint64> ids;
            for (aheadTo = r; aheadTo <= payers && ids.size() < ReceivableStore::PayerReads::kPayersPerRead; ++aheadTo)
                if (Ticked(aheadTo))
                    ids << MSFlexGrid1->TextMatrix(aheadTo, kColId).toLongLong();
            --aheadTo;
            writer.readAhead(kind, ids, from, to);
        }
        std::optional<AppError> failed;
        written += GenerateReceivables(r, kind, from, to, writer, failed);
        if (failed) {
            writer.commitBatch();
            aheadTo = 0;
            ReportNumberBlank(*failed);
        }
    }
    writer.commitBatch();
    return written;
}

int CW表单生成::GenerateReceivables(int row, PayerKind kind, int from, int to, ReceivableWriter& writer,
                                     std::optional<AppError>& failed)
{
    int written = 0;
    Trap(
        [&] {
            Payer p;
            p.kind = kind;
            if (p.kind == PayerKind::None)
                return;
            auto cell = [&](int c) { return MSFlexGrid1->TextMatrix(row, c); };
            auto orNull = [](const QString& s) { return s.isEmpty() ? Sql::null() : QVariant(s); };
            p.id = cell(kColId).toLongLong();
            p.start = cellDate(cell(kColStart));
            p.end = cellDate(cell(kColEnd));
            p.客户编号 = orNull(cell(kColCustomer));
            p.ZL_ID = orNull(cell(kColZl));
            p.ZH_ID = orNull(cell(kColZh));
            if (p.kind == PayerKind::Registration)
                p.items = writer.activeFeeItems(p.id);
            else
                p.items = {FeeItem{Vb::CodeBeforeBlank(cell(kColItem)), Decimal::val(cell(kColAmount))}};
            written = writer.generate(p, from, to, [this](int month) { ProgressMonth = month; });
        },
        [&](const AppError& e) { failed = e; });
    return written;
}

void CW表单生成::Command2_Click() { Unload(); }
