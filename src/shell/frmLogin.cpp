/*
 * Runs the start-up login, either from the suite's hand-over of comma-separated login fields on
 * the command line, checked against the database, or from a typed user name and password followed
 * by a choice among the operator's active posts. Every successful path fills the global LoginState
 * and ends in Finish, which shows the main window only while Tag is empty and then accepts the
 * dialog. Cancelling, Esc or a failed connection end the program through ProgramEnd. The event
 * filter gives Enter its meaning: it moves on from a box and presses a focused button.
 */
#include "shell/frmLogin.h"

#include <QCryptographicHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/DialogKeys.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "shell/Connection.h"
#include "shell/Logins.h"
#include "shell/MDIForm1.h"

// The name must match exactly; the password is hashed as UTF-8 with SHA-256 and its lowercase hex
// digest is compared with the stored one ignoring case, so a digest kept in capitals also matches.
// Name and digest fall back to built-in defaults when the settings lack them.
bool IsSuperUserLogin(const QString& user, const QString& password)
{
    const QString name = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("SuperUser"), QStringLiteral("kelPo"));
    // Default: the digest of "brivat".
    const QString digest = Settings::get(QStringLiteral("Tolvane"), QStringLiteral("SuperUserPasswordSha256"),
                                         QStringLiteral("466bbab4457b882829ad34c374071bd63d5dfe62090f05bb49388de89c2e20c8"));
    const QString typed = QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
    return user == name && typed.compare(digest, Qt::CaseInsensitive) == 0;
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("DomivarMIS系统"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::resize(this, 5115, 3420);

    TxtUser = Ui::make<QLineEdit>(this, QStringLiteral("TxtUser"), {}, 2070, 1050, 1755, 254);
    txtPassword = Ui::make<QLineEdit>(this, QStringLiteral("txtPassword"), {}, 2070, 1440, 1755, 254);
    // The password shows as "*", not as the style's own mask character (the
    // style sheet that says so must be in place before the echo mode is set).
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    for (QLineEdit* box : {TxtUser, txtPassword})
        Colours::setBackColor(box, Colours::White);
    txtPassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : {TxtUser, txtPassword}) {
        box->setFrame(false);
        box->installEventFilter(this);
    }

    cmdOK = Ui::make<QPushButton>(this, QStringLiteral("cmdOK"), QStringLiteral("登录"), 2130, 1860, 746, 300);
    cmdCancel = Ui::make<QPushButton>(this, QStringLiteral("cmdCancel"), QStringLiteral("取消"), 3060, 1860, 746, 300);
    // Neither is the default button, but Enter on the focused one presses it.
    Ui::noDefaultButton(this);
    for (QPushButton* b : {cmdOK, cmdCancel})
        b->installEventFilter(this);

    Label1 = Ui::label(this, QStringLiteral("Label1"), {}, 4260, 600, 750, 300);
    Colours::setForeColor(Label1, Colours::Blue);
    // Three lines beside the post list: the prompt shows whole.
    Label2 = Ui::label(this, QStringLiteral("Label2"), QStringLiteral("请您选择要登录的岗位"), 1200, 1800, 885, 930);
    Label2->setWordWrap(true);
    Colours::setForeColor(Label2, 0x000080FF);
    Label2->hide();
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 2070, 1800, 2895, 930);
    List1->hide();

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmLogin::List1_DblClick);

    // Centres the dialog on the available area of the screen it is on.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void frmLogin::paintEvent(QPaintEvent*)
{
    // The dialog's artwork: a calm gradient with the suite's name.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x2b, 0x5d, 0x9c));
    g.setColorAt(0.35, QColor(0xdc, 0xe8, 0xf5));
    g.setColorAt(1, QColor(0xf4, 0xf8, 0xfc));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    // The title five points larger than the dialog's font, whichever unit
    // that font was given in.
    QFont f = font();
    // pointSizeF is -1 for a font set in pixels; then five points become pixels at the logical
    // DPI, e.g. 5 × 96 / 72 ≈ 6.67, rounded to 7 at 96 dpi.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() + 5);
    else
        f.setPixelSize(f.pixelSize() + qRound(5 * logicalDpiY() / 72.0));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(Twips::toPx(240), Twips::toPx(150), width(), Twips::toPx(450)), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("DomivarMIS系统 · Tolvane"));
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.setFont(font());
    p.drawText(QRect(Twips::toPx(1200), Twips::toPx(1050), Twips::toPx(850), Twips::toPx(254)), Qt::AlignVCenter,
               QStringLiteral("用户名"));
    p.drawText(QRect(Twips::toPx(1200), Twips::toPx(1440), Twips::toPx(850), Twips::toPx(254)), Qt::AlignVCenter,
               QStringLiteral("密  码"));
    p.setPen(QColor(0x88, 0x99, 0xaa));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool frmLogin::Form_Load()
{
    // An empty command line goes straight to the dialog.
    LaunchCommandLine = ProgramArguments;
    if (!LaunchCommandLine.isEmpty()) {
        const QStringList fields = LaunchCommandLine.split(QLatin1Char(','));
        // The hand-over needs all ten fields; with fewer the operator logs in.
        if (fields.size() >= LoginStateFields::Count) {
            // Fields beyond the count are ignored; each field goes into LoginState in order,
            // untrimmed, before any check.
            for (int i = 0; i < LoginStateFields::Count; ++i)
                LoginState.field(i) = fields[i];
            // When the connection or the check fails, the fields stay in LoginState and the dialog
            // is shown; cmdOK_Click clears them before a typed login.
            if (ConnectDatabase() && HandOverChecksOut()) {
                Finish();
                return false;
            }
        }
    }
    Label1->setText(QStringLiteral("V%1.%2版").arg(TOLVANE_VERSION_MAJOR).arg(TOLVANE_VERSION_MINOR));
    return true;
}

// Nothing on the command line is taken on trust: the operator must be an
// employee who has not left and who holds the post as an active post.
bool frmLogin::HandOverChecksOut() const
{
    try {
        // A database error counts as a failed check, so a bad hand-over falls back to the dialog
        // instead of raising.
        return Logins::holdsActivePost(DbConnection(), LoginState.UserCode, LoginState.PostCode);
    } catch (const AppError&) {
        return false;
    }
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two buttons are handled here; every other event goes on to the box
    // checks below.
    if ((watched == cmdOK || watched == cmdCancel) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    // qobject_cast gives null for anything that is not a line edit, so the buttons skip this
    // block.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && (box == TxtUser || box == txtPassword)) {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // Enter in a box moves focus on through the tab order, from the user name to the
                // password and beyond, instead of logging in.
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Deferred to the event loop, so the selection is made after the focus change has been
            // handled and the whole text ends up selected.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            if (box == TxtUser) {
                // Going back to the user name withdraws a post list that belonged to the earlier
                // name.
                Label2->hide();
                List1->hide();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Any path that rejects the dialog, Esc included, ends the program as 取消 does.
void frmLogin::reject() { cmdCancel_Click(); }

void frmLogin::cmdCancel_Click()
{
    ProgramEnd::end();
    // The base reject is called directly because reject itself is overridden to come here.
    QDialog::reject();
}

void frmLogin::cmdOK_Click()
{
    if (TxtUser->text().isEmpty()) {
        MsgBox::show(QStringLiteral("用户名不能为空!"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox::show(QStringLiteral("密码不能为空!"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    // Clears whatever an earlier attempt or a failed hand-over left before connecting again.
    LoginState.clear();
    if (!ConnectDatabase()) {
        // A failed connection ends the program; the operator gets no retry.
        ProgramEnd::end();
        return;
    }
    // Login runs inside Trap, and AppErrors raised by its queries go to ReportNumberBlank while
    // the dialog stays open.
    Trap([this] { Login(); }, ReportNumberBlank);
}

void frmLogin::Login()
{
    const QString user = TxtUser->text();
    const QString password = txtPassword->text();
    // The superuser is checked before the database and gets SuperUserCode with no post, so the
    // other LoginState fields stay clear.
    if (IsSuperUserLogin(user, password)) {
        LoginState.UserCode = SuperUserCode;
        Finish();
        return;
    }
    const QSqlDatabase db = DbConnection();
    if (!Logins::passwordMatches(db, user, password)) {
        MsgBox::show(QStringLiteral("用户名或密码不正确,请重新输入!"), MsgBox::OKOnly, MsgBox::Information);
        return;
    }
    QList<LoginStateFields> found;
    QStringList entries;
    // Each active post gives one entry "部门 岗位(主要|兼职)" and, at the same index, its fields in found;
    // PostChoice depends on List1 rows and posts_ lining up.
    for (const Logins::Post& p : Logins::activePosts(db, user)) {
        entries << p.fields.DeptName + QLatin1Char(' ') + p.fields.PostName + QLatin1Char('(')
                + (p.main ? QStringLiteral("主要") : QStringLiteral("兼职")) + QLatin1Char(')');
        found << p.fields;
    }
    if (found.isEmpty()) {
        MsgBox::show(QStringLiteral("对不起，您没有岗位，请选择系统管理员"), MsgBox::OKOnly, MsgBox::NoIcon);
        return;
    }
    List1->clear();
    List1->addItems(entries);
    posts_ = found;
    // With a single post it is taken at once and the list is never shown.
    if (posts_.size() == 1) {
        List1->setCurrentRow(0);
        PostChoice(0);
        return;
    }
    Label2->show();
    List1->show();
}

void frmLogin::List1_DblClick()
{
    const int row = List1->currentRow();
    // Double-clicking empty space, or a row that is not selected, chooses nothing.
    if (row < 0 || !List1->currentItem() || !List1->currentItem()->isSelected())
        return;
    PostChoice(row);
}

void frmLogin::PostChoice(int index)
{
    if (index < 0 || index >= posts_.size())
        return;
    const LoginStateFields& r = posts_[index];
    // Fields are trimmed here, unlike those taken from the hand-over.
    for (int i = 0; i < LoginStateFields::Count; ++i)
        LoginState.field(i) = r.field(i).trimmed();
    Finish();
}

void frmLogin::Finish()
{
    // Any non-empty Tag, not only "切换", skips showing the main window.
    if (Tag.isEmpty())
        MDIForm1::ShowMainWindow();
    accept();
}
