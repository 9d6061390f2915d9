#include "shell/MDIForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSaveFile>
#include <QPixmap>
#include <QStyle>
#include <QUrl>
#include <optional>

#include "common/Sql.h"
#include "platform/Errors.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "platform/ProgramFolder.h"
#include "platform/WaitCursor.h"
#include "platform/Settings.h"
#include "platform/WindowActivator.h"
#include "shell/ChildForm.h"
#include "shell/Connection.h"
#include "shell/MenuRights.h"
#include "shell/LoginState.h"
#include "shell/AuditRight.h"
#include "shell/Banner.h"
#include "shell/frmLogin.h"

namespace {

QPointer<MDIForm1> g_main;

// A screen places its controls itself, without a layout: when one of them
// changes size (a label's new text, a panel shown or hidden) there is nothing
// to lay out, but its child window would measure its title bar again for
// every such request. Installed after the child window's own watch, so the
// screen's requests end here.
class ScreenLayoutRequests : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::LayoutRequest && watched->isWidgetType() && !static_cast<QWidget*>(watched)->layout();
    }
};

QHash<QString, MDIForm1::ScreenFactory>& factories()
{
    static QHash<QString, MDIForm1::ScreenFactory> f;
    return f;
}

// The menus, in order: top menu, caption, entries ("-" entries are separators
// named by the second field).
struct TopMenu {
    const char* name;
    const char* caption;
    std::initializer_list<const char*> entries;
};
const TopMenu kMenus[] = {
    {"TolvaneT", "Tolvane",
     {"停车费收费", "外部请求核对", "定期用户登记", "H3", "停车费用应收生成", "停车费优惠签报", "H20110829", "停车费结帐处理", "H20170622",
      "停车费优惠签报审批"}},
    {"停车统计报表", "停车统计报表", {"车位应收帐款收款情况", "车位收款明细统计"}},
    {"设置", "设置", {"车位设置", "车库设置", "临停计费标准设置", "接口设置", "车型设置", "停车费优惠签报审批路径设置"}},
    {"其它模块", "其它模块", {}},
    {"退出系统", "退出系统", {"退出", "注销"}},
    {"关于", "关于", {"关于软件", "联系我们"}},
};

bool isSeparatorName(const QString& n)
{
    return n == QLatin1String("H3") || n == QLatin1String("H20110829") || n == QLatin1String("H20170622");
}

// Screens that load slowly enough to show the hourglass.
bool opensWithHourglass(const QString& n)
{
    static const QStringList names = {QStringLiteral("停车费用应收生成"), QStringLiteral("停车费结帐处理"), QStringLiteral("车位设置"),
                                      QStringLiteral("车库设置"), QStringLiteral("车型设置")};
    return names.contains(n);
}

// Menus that the rights never switch off.
bool alwaysEnabled(const QString& n)
{
    static const QStringList names = {QStringLiteral("注销"), QStringLiteral("关于"), QStringLiteral("关于软件"),
                                      QStringLiteral("联系我们"), QStringLiteral("退出"), QStringLiteral("退出系统"),
                                      QStringLiteral("其它模块")};
    return names.contains(n);
}

} // namespace

MDIForm1* MDIForm1::instance() { return g_main; }

void MDIForm1::ShowMainWindow()
{
    if (!g_main)
        g_main = new MDIForm1;
    // The whole screen first: a desktop without a window manager does not
    // maximise, and the screens would open cut by a window of default size.
    if (QScreen* screen = g_main->screen(); screen && !g_main->isVisible())
        g_main->setGeometry(screen->availableGeometry());
    g_main->showMaximized();
    g_main->raise();
    g_main->activateWindow();
}

void MDIForm1::RegisterScreen(const QString& menuName, ScreenFactory factory) { factories().insert(menuName, std::move(factory)); }

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tolvane"));
    setAttribute(Qt::WA_DeleteOnClose);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QApplication::palette().brush(QPalette::Dark));
    // A screen larger than the room left on a small display scrolls into sight.
    mdiArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea_);
    InstallBannerAndBackground(this, mdiArea_);
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, &MDIForm1::SubWindow_Activated);
    BuildMenus();
    operator_ = new QLabel(this);
    operator_->setObjectName(QStringLiteral("OperatorStatus"));
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(operator_);
    ShowOperator();
    if (!g_main)
        g_main = this;

    // The load: the special-audit right, and the post's menu rights (applied
    // at the first opening too, so that no operator starts with every menu).
    LoadSpecialAuditRight();
    权限设置();
}

MDIForm1::~MDIForm1()
{
    // The area closes its screens after this body, in QWidget's destructor;
    // the activations that raises must not reach a window already gone.
    disconnect(mdiArea_, nullptr, this, nullptr);
    if (g_main == this)
        g_main = nullptr;
}

QMenu* MDIForm1::AddTopMenu(const QString& name, const QString& caption)
{
    QMenu* m = menuBar()->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    controls_.append({name, m->menuAction()});
    return m;
}

QAction* MDIForm1::AddEntry(QMenu* menu, const QString& name)
{
    // A separator is a plain line: a caption would stand beside it.
    QAction* a = isSeparatorName(name) ? menu->addSeparator() : menu->addAction(name);
    a->setObjectName(name);
    controls_.append({name, a});
    return a;
}

void MDIForm1::BuildMenus()
{
    for (const TopMenu& t : kMenus) {
        const QString name = QString::fromUtf8(t.name);
        if (t.entries.size() == 0) {
            // 其它模块: the top menu itself is the command.
            QAction* a = menuBar()->addAction(QString::fromUtf8(t.caption));
            a->setObjectName(name);
            controls_.append({name, a});
            connect(a, &QAction::triggered, this, &MDIForm1::其它模块_Click);
            continue;
        }
        QMenu* m = AddTopMenu(name, QString::fromUtf8(t.caption));
        for (const char* e : t.entries) {
            const QString entry = QString::fromUtf8(e);
            QAction* a = AddEntry(m, entry);
            if (isSeparatorName(entry))
                continue;
            if (entry == QStringLiteral("退出"))
                connect(a, &QAction::triggered, this, &MDIForm1::退出_Click);
            else if (entry == QStringLiteral("注销"))
                connect(a, &QAction::triggered, this, &MDIForm1::注销_Click);
            else if (entry == QStringLiteral("联系我们"))
                connect(a, &QAction::triggered, this, &MDIForm1::联系我们_Click);
            else
                connect(a, &QAction::triggered, this, [this, entry] { OpenScreen(entry, opensWithHourglass(entry)); });
        }
        if (name == QStringLiteral("关于")) {
            aboutMenu_ = m;
            connect(m, &QMenu::aboutToShow, this, &MDIForm1::WindowList_Refresh);
        }
    }
}

QAction* MDIForm1::MenuControl(const QString& name) const
{
    for (const auto& [n, a] : controls_)
        if (n == name)
            return a;
    return nullptr;
}

void MDIForm1::权限设置()
{
    for (const auto& [name, action] : controls_)
        if (!alwaysEnabled(name) && !action->isSeparator())
            action->setEnabled(false);
    try {
        const QList<QPair<QString, bool>> rights = MenuRights::ofPost(DbConnection(), LoginState.PostCode);
        // Ascending Popedom: an enabling row comes last and wins.
        for (const auto& [formName, enabled] : rights)
            if (QAction* a = MenuControl(formName))
                a->setEnabled(enabled);
    } catch (const AppError& e) {
        ReportHaoMiaoShu(e);
    }
}

void OpenScreenOfMenu(const QString& menuName)
{
    if (MDIForm1* main = MDIForm1::instance())
        main->OpenScreen(menuName);
}

QString MDIForm1::OperatorText()
{
    const QString user = LoginState.UserName.trimmed();
    QString text = QStringLiteral("操作员：") + (user.isEmpty() ? LoginState.UserCode.trimmed() : user);
    if (!user.isEmpty() && !LoginState.UserCode.trimmed().isEmpty())
        text += QStringLiteral("（") + LoginState.UserCode.trimmed() + QStringLiteral("）");
    const QString post = (LoginState.DeptName.trimmed() + QLatin1Char(' ') + LoginState.PostName.trimmed()).trimmed();
    if (!post.isEmpty())
        text += QStringLiteral("    岗位：") + post;
    return text;
}

void MDIForm1::ShowOperator() { operator_->setText(OperatorText()); }

QMdiSubWindow* MDIForm1::WrapInSubWindow(ChildForm* form)
{
    // Screens are laid out at a fixed size; the child window wraps that size
    // in its frame and title bar.
    const QSize design = form->size();
    // The child window fits its title to its title bar again each time it
    // lays out its frame, dozens of times while it is made: it takes the
    // title once it is made.
    const QString caption = form->windowTitle();
    form->setWindowTitle(QString());
    QMdiSubWindow* sub = mdiArea_->addSubWindow(form);
    form->installEventFilter(new ScreenLayoutRequests(form));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    const int frame = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    sub->resize(design.width() + 2 * frame, design.height() + title + frame);
    if (form->FixedSize() || !form->ControlBox()) {
        Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (form->ControlBox())
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        sub->setWindowFlags(flags);
        if (form->FixedSize())
            sub->setFixedSize(sub->size());
    }
    // Never below the size it is laid out for, maximised in a small area
    // too: the area scrolls instead of laying controls over each other.
    sub->setMinimumSize(sub->size());
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    form->setWindowTitle(caption);
    sub->setWindowTitle(caption);
    return sub;
}

ChildForm* MDIForm1::OpenScreen(const QString& menuName, bool hourglass)
{
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        auto* form = qobject_cast<ChildForm*>(sub->widget());
        if (form && form->property("menuName").toString() == menuName) {
            // Only to the front: a maximised window stays maximised.
            if (sub->isMinimized())
                sub->showNormal();
            mdiArea_->setActiveSubWindow(sub);
            sub->raise();
            return form;
        }
    }
    const auto it = factories().constFind(menuName);
    if (it == factories().constEnd())
        return nullptr;
    std::optional<WaitCursor> wait;
    if (hourglass)
        wait.emplace();
    ChildForm* form = (*it)();
    form->setProperty("menuName", menuName);
    QMdiSubWindow* sub = WrapInSubWindow(form);
    QPointer<QMdiSubWindow> created(sub);
    try {
        form->Form_Load();
    } catch (...) {
        // A load that fails leaves no half-built screen behind.
        delete created.data();
        throw;
    }
    // The load may have closed the screen again.
    QPointer<ChildForm> alive(form);
    if (alive) {
        sub->show();
        mdiArea_->setActiveSubWindow(sub);
        sub->raise();
        if (form->FixedSize())
            ShowFixedSize(sub, true);
    }
    return alive;
}

void MDIForm1::ShowFixedSize(QMdiSubWindow* sub, bool centre)
{
    // A screen of one size is never maximised (another one maximised would
    // show through around it); a new one opens in the middle of the area.
    if (sub->isMaximized() || sub->isMinimized()) {
        sub->showNormal();
        centre = true;
    }
    if (!centre)
        return;
    const QWidget* area = mdiArea_->viewport();
    const QSize outer = sub->frameGeometry().size();
    sub->move(qMax(0, (area->width() - outer.width()) / 2), qMax(0, (area->height() - outer.height()) / 2));
}

QList<ChildForm*> MDIForm1::OpenScreens() const
{
    QList<ChildForm*> out;
    for (QMdiSubWindow* sub : mdiArea_->subWindowList())
        if (auto* form = qobject_cast<ChildForm*>(sub->widget()))
            out << form;
    return out;
}

void MDIForm1::SubWindow_Activated()
{
    QMdiSubWindow* sub = mdiArea_->activeSubWindow();
    auto* form = sub ? qobject_cast<ChildForm*>(sub->widget()) : nullptr;
    if (form && form->FixedSize() && sub->isMaximized())
        ShowFixedSize(sub, false);
    if (form)
        form->Form_Activate();
}

void MDIForm1::WindowList_Refresh()
{
    for (QAction* a : windowListActions_) {
        aboutMenu_->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
    if (subs.isEmpty())
        return;
    windowListActions_ << aboutMenu_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        QAction* a = aboutMenu_->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdiArea_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(sub)] {
            if (window)
                mdiArea_->setActiveSubWindow(window);
        });
        windowListActions_ << a;
    }
}

void MDIForm1::其它模块_Click()
{
    if (!LaunchCommandLine.isEmpty()) {
        WindowActivator::current().activateByTitle(SuiteTitle);
        return;
    }
    MsgBox::show(QStringLiteral("对不起，您不属于多模块系统。"), MsgBox::OKOnly, MsgBox::NoIcon);
}

void MDIForm1::注销_Click()
{
    // Close the child windows one after the other until none is left; one
    // that stays open (a request in flight the operator waits for) keeps
    // the operator logged in.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
        if (!sub->close())
            return;
        delete sub;
    }
    // Nothing the operator leaving was told stays on the status line.
    statusBar()->clearMessage();
    if (!LaunchCommandLine.isEmpty()) {
        // The suite reads "注销" and a line end in its ANSI code page (GBK).
        QSaveFile f(ProgramFolder() + QStringLiteral("/Command.Dll"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray("\xD7\xA2\xCF\xFA\r\n"));
            f.commit();
        }
        WindowActivator::current().activateByTitle(SuiteTitle);
        return;
    }
    // While the login dialog is open nobody is working here: the status
    // line names no operator until one has logged in again.
    operator_->clear();
    auto* login = new frmLogin(this);
    login->Label2->hide();
    login->List1->hide();
    login->Tag = QStringLiteral("切换");
    login->txtPassword->clear();
    login->Form_Load();
    // Cancel ends the program, and this window may be gone by the time the
    // dialog returns.
    const QPointer<MDIForm1> self(this);
    const bool accepted = login->exec() == QDialog::Accepted;
    if (!self)
        return;
    if (accepted) {
        权限设置();
        LoadSpecialAuditRight();
    }
    ShowOperator();
}

void MDIForm1::退出_Click() { ProgramEnd::end(this); }

void MDIForm1::联系我们_Click()
{
    QDesktopServices::openUrl(QUrl(Settings::get(QStringLiteral("Tolvane"), QStringLiteral("ContactUrl"),
                                                 QStringLiteral("http://www.domivar.com"))));
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    if (!ProgramEnd::end(this)) {
        event->ignore();
        return;
    }
    event->accept();
}
