/*
 * Loads the customer list from the database into the grid, one data row per customer, in the same
 * order as customers_. The search box keeps a code in its "Tag" property alongside the name it
 * shows. Open reloads the list by code and moves the panel over another widget, and the radio
 * buttons reload it in the chosen order. Typing runs the type-ahead against customers_ and moves
 * the grid's current row; clicking a row copies it into the box with the box's signals blocked. 确定
 * accepts only a name that exactly matches a loaded customer, then hides the panel and emits
 * Chosen with the box's text and Tag.
 */
#include "registration/CustomerPicker.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/Controls.h"
#include "platform/Errors.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "registration/OwnerLookupStore.h"
#include "shell/Connection.h"

using namespace OwnerLookup;

namespace {

const QString kTag = QStringLiteral("Tag");


} // namespace

CustomerPicker::CustomerPicker(QWidget* parent, double left, double top) : QFrame(parent)
{
    setObjectName(QStringLiteral("Picture9"));
    Twips::place(this, left, top, 6000, 4500);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);

    Option1[0] = Ui::make<QRadioButton>(this, Ui::indexed("Option1", 0), QStringLiteral("按编号排序"), 120, 120, 1380, 300);
    Option1[1] = Ui::make<QRadioButton>(this, Ui::indexed("Option1", 1), QStringLiteral("按名称排序"), 1560, 120, 1380, 300);
    // Checked before the toggled connections below exist, so building the panel loads nothing.
    Option1[0]->setChecked(true);
    Text4 = Ui::make<QLineEdit>(this, QStringLiteral("Text4"), {}, 3060, 120, 2820, 300);
    Text4->setProperty("Tag", QString());
    MSFlexGrid4 = Ui::make<FlexGrid>(this, QStringLiteral("MSFlexGrid4"), {}, 120, 540, 5760, 3300);
    MSFlexGrid4->setFormatString(QStringLiteral("序 |客户编号") + QString(10, QLatin1Char(' ')) + QStringLiteral("|客户名称")
                                 + QString(58, QLatin1Char(' ')) + QStringLiteral("|"));
    MSFlexGrid4->setFixedRows(1);
    MSFlexGrid4->setFixedCols(1);
    MSFlexGrid4->setRows(1);
    Command24 = Ui::make<QPushButton>(this, QStringLiteral("Command24"), QStringLiteral("确定"), 3240, 3990, 1200, 360);
    Command25 = Ui::make<QPushButton>(this, QStringLiteral("Command25"), QStringLiteral("关闭"), 4680, 3990, 1200, 360);
    // Stays hidden until Open shows it.
    hide();

    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled fires for the button switched off as well as the one switched on, so without
            // this test each choice would load the list twice.
            if (on)
                Option1_Click(i);
        });
    connect(Text4, &QLineEdit::textChanged, this, &CustomerPicker::Text4_Change);
    connect(MSFlexGrid4, &FlexGrid::Click, this, &CustomerPicker::MSFlexGrid4_Click);
    connect(Command24, &QPushButton::clicked, this, &CustomerPicker::Command24_Click);
    connect(Command25, &QPushButton::clicked, this, &CustomerPicker::Command25_Click);
}

void CustomerPicker::LoadCustomerList(int sortIndex)
{
    // If the read throws, the assignment never happens, and both customers_ and the grid keep the
    // previous list.
    customers_ = OwnerLookupStore::Customers(DbConnection(), sortIndex);
    MSFlexGrid4->hide();
    {
        const FlexGrid::RedrawOff quiet(MSFlexGrid4);
        // Cutting back to the heading row drops the old data rows before the grid grows to the
        // heading plus one row per customer, e.g. 25 customers give 26 rows.
        MSFlexGrid4->setRows(1);
        MSFlexGrid4->setRows(1 + int(customers_.size()));
        for (int i = 0; i < customers_.size(); ++i) {
            MSFlexGrid4->setTextMatrix(i + 1, 0, QString::number(i + 1));
            MSFlexGrid4->setTextMatrix(i + 1, 1, customers_[i].code);
            MSFlexGrid4->setTextMatrix(i + 1, 2, customers_[i].name);
        }
    }
    MSFlexGrid4->show();
}

void CustomerPicker::Open(QWidget* over)
{
    LoadCustomerList(ByCode);
    QWidget* parent = parentWidget();
    if (over && parent)
        move(parent->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))));
    show();
    raise();
}

void CustomerPicker::Option1_Click(int index)
{
    // Trap runs the reload and passes any error to ReportNumberBlank, so a failed read does not
    // leave the slot as an exception.
    Trap([&] { LoadCustomerList(index); }, ReportNumberBlank);
}

// Type-ahead: the first customer whose name begins with the typed text becomes
// the current row, the box completes the name and selects the completed part,
// so that typing on replaces it.
void CustomerPicker::Text4_Change()
{
    const QString typed = Text4->text();
    // i indexes customers_; its grid row is i + 1 because row 0 is the heading.
    const int i = TypeAheadMatch(customers_, typed);
    if (i < 0)
        return;
    const int row = i + 1;
    MSFlexGrid4->setRow(row);
    MSFlexGrid4->setCol(0);
    // Selects the whole row, from column 0 to the last column.
    MSFlexGrid4->setColSel(MSFlexGrid4->Cols() - 1);
    if (!MSFlexGrid4->RowIsVisible(row))
        MSFlexGrid4->setTopRow(ScrollTopFor(row, MSFlexGrid4->FixedRows()));
    const QString name = MSFlexGrid4->TextMatrix(row, 2);
    // setText re-enters this handler with the full name; that nested call finds the same customer,
    // because any earlier name beginning with the full name would also begin with the typed text.
    Text4->setText(name);
    Text4->setProperty("Tag", MSFlexGrid4->TextMatrix(row, 1));
    // Runs after the nested call has finished, so this selection is the one that remains, e.g.
    // typed "Ab" and name "Abcde" select from 2 for 3 characters, "cde".
    Text4->setSelection(int(typed.size()), int(name.size() - typed.size()));
}

// The clicked customer goes into the search box as it is: the completion is
// not run here, since it would put an earlier customer whose name begins with
// the clicked one's (or is the same) in its place.
void CustomerPicker::MSFlexGrid4_Click()
{
    // With only the heading row there is no customer to take.
    if (MSFlexGrid4->Rows() <= MSFlexGrid4->FixedRows())
        return;
    const int row = MSFlexGrid4->Row();
    {
        // Blocked so that the type-ahead in Text4_Change does not run on the clicked name.
        const QSignalBlocker block(Text4);
        Text4->setText(MSFlexGrid4->TextMatrix(row, 2));
    }
    Text4->setProperty("Tag", MSFlexGrid4->TextMatrix(row, 1));
}

void CustomerPicker::Command24_Click()
{
    // Only the name is checked; the code sent is whatever Tag holds from the last type-ahead or
    // click.
    if (ExactNameMatch(customers_, Text4->text()) < 0) {
        MsgBox::show(QStringLiteral("未找到您所选择的客户，请核对输入或选择的客户名称是否正确。"));
        return;
    }
    const QString name = Text4->text();
    const QString code = Text4->property("Tag").toString();
    // Hidden before the emit, so a handler of Chosen already sees the panel closed.
    hide();
    emit Chosen(code, name);
}

void CustomerPicker::Command25_Click() { hide(); }
