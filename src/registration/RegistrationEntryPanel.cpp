/*
 * Builds the window's registration entry panel. It lays out the parker's fields in two columns,
 * then the fee-item frame, a bottom row of buttons, and a calendar for the date box, placing all
 * of them in twips. Entry reads every box, tag and combo into one RegistrationEntry. FocusOn moves
 * the focus to the box a refusal names. The date box accepts only calendar picks and Backspace.
 * The owner type chosen in Combo3 shows or hides the lookup button and enables or disables the
 * address box.
 */
#include "registration/RegistrationEntryPanel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/Clock.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/EventHook.h"
#include "platform/Twips.h"
#include "platform/TreeIcons.h"
#include "platform/VbRuntime.h"
#include "registration/FeeItemFrame.h"

using Registering::Focus;
using Registering::RegistrationEntry;

namespace {

// The two columns of fields: captions and boxes, the left one and the right one.
constexpr double LabelA = 120, BoxA = 1680, LabelB = 4680, BoxB = 6240, WidthA = 2760, WidthB = 2760;
// The top of the panel's row r.
constexpr double rowTop(int r) { return 480.0 + r * 390.0; }

// Makes a text box take several lines: the box keeps the text (its text()
// and setText() as for any box of the entry), and a multi-line editor with a
// vertical scroll bar, laid over the whole box, shows and edits it.
void makeMultiLine(QLineEdit* box)
{
    // The editor is a child of the box, so it moves, hides and is destroyed along with the box.
    auto* editor = new QPlainTextEdit(box);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setTabChangesFocus(true);
    editor->setGeometry(box->rect());
    editor->setPlainText(box->text());
    // The box is hidden behind the editor. Its focus goes to the editor through the proxy, so
    // setFocus on the box reaches the text the user sees.
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setFocusProxy(editor);
    // Returning false lets the resize reach the box as well; the hook only keeps the editor
    // covering the box's whole area.
    new EventHook(box, [box, editor](QEvent* e) {
        if (e->type() == QEvent::Resize)
            editor->setGeometry(box->rect());
        return false;
    });
    // The box holds its lines broken by CR LF, as every multi-line text of
    // the system; the editor breaks them by LF alone.
    QObject::connect(box, &QLineEdit::textChanged, editor, [editor](QString text) {
        // Only a real difference is copied into the editor, with the editor's signals blocked.
        // Without that, each keystroke would reset the editor's text and cursor and echo the
        // change back into the box.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (editor->toPlainText() != text) {
            const QSignalBlocker block(editor);
            editor->setPlainText(text);
        }
    });
    QObject::connect(editor, &QPlainTextEdit::textChanged, box, [box, editor] {
        // The comparison ends the round trip: the box's textChanged reaches the first handler,
        // which finds the editor already holding the same text.
        const QString text = editor->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (box->text() != text)
            box->setText(text);
    });
}

} // namespace

RegistrationEntryPanel::RegistrationEntryPanel(QWidget* window) : QFrame(window)
{
    // The panel measures 9240 by 7920 twips, and every child below is placed inside that area.
    Ui::makePanel(this, QStringLiteral("Picture3"), 0, 0, 9240, 7920, Ui::PanelBorder::Raised);
    Label3_2 = Ui::label(this, Ui::indexed("Label3", 2), QStringLiteral("修改/注销处理"), 120, 60, 6000);
    QFont bold = font();
    bold.setBold(true);
    Label3_2->setFont(bold);
    Picture5 = Ui::closeBox(this, QStringLiteral("Picture5"), 8880, 60, 240);
    BuildFields();
    Frame2 = new FeeItemFrame(this, 120, rowTop(9));
    BuildButtons();
    // The calendar of the date box, in front of the fields below it.
    MonthView1 = Ui::make<QCalendarWidget>(this, QStringLiteral("MonthView1"), {}, 4680, rowTop(4) + 330, 4440, 3000);
    MonthView1->hide();

    connect(Picture5, &CloseBox::DblClick, this, &RegistrationEntryPanel::CloseClicked);
    connect(Command12, &QPushButton::clicked, this, &RegistrationEntryPanel::Command12_Click);
    connect(MonthView1, &QCalendarWidget::clicked, this, &RegistrationEntryPanel::MonthView1_DateClick);
    // Each box gets a key hook, and a true result from Text1_KeyPress swallows the key. Only index
    // 6 ever returns true.
    for (int i = 0; i < int(Text1.size()); ++i)
        new EventHook(Text1[i], [this, i](QEvent* e) {
            return e->type() == QEvent::KeyPress && Text1_KeyPress(i, static_cast<QKeyEvent*>(e));
        });
    connect(Combo3, &QComboBox::currentIndexChanged, this, &RegistrationEntryPanel::Combo3_Click);
}

// The parker's fields, two to a row.
void RegistrationEntryPanel::BuildFields()
{
    // A width of 0 picks the column's default, and the caption sits 30 twips lower so it lines up
    // with its box.
    auto field = [&](int index, const char* caption, bool right, int row, double width = 0) {
        QLabel* l = Ui::fieldLabel(this, QString::fromUtf8(caption), right ? LabelB : LabelA, rowTop(row) + 30, 1500);
        Text1[index] = Ui::make<QLineEdit>(this, Ui::indexed("Text1", index), {}, right ? BoxB : BoxA, rowTop(row),
                                           width > 0 ? width : (right ? WidthB : WidthA), 300);
        return l;
    };
    field(0, "停车证编号", false, 0);
    field(1, "车牌号", true, 0);
    Ui::fieldLabel(this, QStringLiteral("车主类型"), LabelA, rowTop(1) + 30, 1500);
    Combo3 = Ui::make<QComboBox>(this, QStringLiteral("Combo3"), {}, BoxA, rowTop(1), WidthA, 300);
    // The owner-name box is 360 twips narrower to leave room for the 330-twip lookup button at the
    // column's right edge.
    field(2, "车主姓名（单位）", true, 1, WidthB - 360);
    Command2 = Ui::make<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("…"), BoxB + WidthB - 330, rowTop(1), 330, 300);
    // The lookup starts hidden, which also widens the owner-name box back to the full column
    // width.
    ShowLookup(false);
    field(9, "联系人", false, 2);
    field(3, "联系电话", true, 2);
    field(4, "身份证号", false, 3);
    field(5, "车主地址", true, 3);
    Ui::fieldLabel(this, QStringLiteral("车型"), LabelA, rowTop(4) + 30, 1500);
    Combo1 = Ui::make<QComboBox>(this, QStringLiteral("Combo1"), {}, BoxA, rowTop(4), WidthA, 300);
    Label1_5 = field(6, "登记日期", true, 4, WidthB - 360);
    Label1_5->setObjectName(Ui::indexed("Label1", 5));
    Command12 = Ui::iconButton(this, QStringLiteral("Command12"), BoxB + WidthB - 330, rowTop(4), 330, 300,
                               TreeIcons::details());
    field(8, "车位编号", false, 5);
    field(10, "名称", true, 5);
    field(7, "备注", false, 6);
    // The remark takes several lines, two of them in view, with a vertical scroll bar.
    Text1[7]->resize(Twips::toPx(BoxB + WidthB - BoxA), Twips::toPx(300 + 390));
    makeMultiLine(Text1[7]);
    // The space number and space name can only be changed in code, and the blue text marks them as
    // not for typing.
    for (int i : {8, 10}) {
        Text1[i]->setReadOnly(true);
        Colours::setForeColor(Text1[i], Colours::Blue);
    }
    Label1_15 = Ui::label(this, Ui::indexed("Label1", 15),
                          QStringLiteral("【注】车位名称在使用Quorvel停车系统的车库中表示为Quorvel的车位编号"), 120, rowTop(8) + 30, 8880);
}

// The buttons along the bottom.
void RegistrationEntryPanel::BuildButtons()
{
    // With row 9 at 3990 twips, the buttons start at 7080 and end at 7440, inside the panel's
    // 7920.
    const double top = rowTop(9) + 3090;
    Command13 = Ui::make<QPushButton>(this, QStringLiteral("Command13"), QStringLiteral("收费项目及金额复制到其他车主"), 120, top, 3120, 360);
    Command17 = Ui::make<QPushButton>(this, QStringLiteral("Command17"), QStringLiteral("分组车辆"), 3360, top, 1080, 360);
    Command17->setEnabled(false);
    Command1_0 = Ui::make<QPushButton>(this, Ui::indexed("Command1", 0), QStringLiteral("登记"), 5640, top, 1080, 360);
    Command1_3 = Ui::make<QPushButton>(this, Ui::indexed("Command1", 3), QStringLiteral("注销"), 6780, top, 1080, 360);
    Command1_2 = Ui::make<QPushButton>(this, Ui::indexed("Command1", 2), QStringLiteral("关闭"), 7920, top, 1080, 360);
    Command1_3->hide();
}

RegistrationEntry RegistrationEntryPanel::Entry() const
{
    RegistrationEntry e;
    e.停车证编号 = Text1[0]->text();
    e.牌照号 = Text1[1]->text();
    e.车主姓名 = Text1[2]->text();
    e.联系电话 = Text1[3]->text();
    e.身份证 = Text1[4]->text();
    e.地址 = Text1[5]->text();
    e.登记日期 = Text1[6]->text();
    e.备注 = Text1[7]->text();
    e.车位编号 = Text1[8]->text();
    e.联系人 = Text1[9]->text();
    e.车位名称 = Text1[10]->text();
    e.ownerKey = Ui::tag(Text1[2]);
    e.zhId = Ui::tag(Text1[5]);
    // With no item chosen the vehicle type is empty, even when the combo shows text, so check
    // refuses it.
    e.车型 = Combo1->currentIndex() < 0 ? QString() : Combo1->currentText();
    e.spaceType = Ui::tag(Combo1);
    e.用户类型 = Combo3->currentIndex() < 0 ? QString() : Combo3->currentText();
    return e;
}

void RegistrationEntryPanel::FocusOn(Focus focus)
{
    switch (focus) {
    case Focus::UserType: Combo3->setFocus(); break;
    case Focus::DateBox: Text1[6]->setFocus(); break;
    case Focus::VehicleType: Combo1->setFocus(); break;
    case Focus::None: break;
    }
}

void RegistrationEntryPanel::Command12_Click()
{
    // Each click toggles the calendar, and the date is set only when the click opened it.
    MonthView1->setVisible(MonthView1->isHidden());
    if (MonthView1->isHidden())
        return;
    MonthView1->raise();
    // A box whose text is no date (only a paste puts one there) opens on today.
    const QDate shown = Vb::ToDate(Text1[6]->text());
    MonthView1->setSelectedDate(shown.isValid() ? shown : Clock::today());
}

void RegistrationEntryPanel::MonthView1_DateClick(const QDate& date)
{
    // Month and day are written without leading zeros, a form validDateBox accepts.
    Text1[6]->setText(date.toString(QStringLiteral("yyyy/M/d")));
    Text1[6]->setFocus();
    MonthView1->hide();
}

bool RegistrationEntryPanel::Text1_KeyPress(int index, QKeyEvent* event)
{
    if (index != 6)
        return false;
    if (event->key() == Qt::Key_Backspace) {
        // Backspace empties the whole box, since a partly erased date would no longer be a date;
        // the key still passes on to the now-empty box.
        Text1[6]->clear();
        return false;
    }
    // Only the calendar fills the date box: no typed character reaches it.
    const bool character = !event->text().isEmpty() || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    return character;
}

void RegistrationEntryPanel::Combo3_Click()
{
    // An index of -1 arrives when the combo is emptied, and it leaves the boxes as they are.
    if (Combo3->currentIndex() < 0)
        return;
    const QString type = Combo3->currentText();
    // A 本小区业户 owner gets the lookup, and the address box is disabled. 本管理处客户 gets the lookup with
    // the address still editable, and every other type hides the lookup.
    if (type == QStringLiteral("本小区业户")) {
        Text1[5]->setEnabled(false);
        ShowLookup(true);
        return;
    }
    Text1[5]->setEnabled(true);
    ShowLookup(type == QStringLiteral("本管理处客户"));
}

void RegistrationEntryPanel::ShowLookup(bool shown)
{
    Command2->setVisible(shown);
    // The width follows the lookup button, shrinking by 360 twips while the button shows and
    // returning to the full column otherwise.
    Text1[2]->resize(Twips::toPx(shown ? WidthB - 360 : WidthB), Text1[2]->height());
}
