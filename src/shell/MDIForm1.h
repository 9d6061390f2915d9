#pragma once
// The main window: an MDI frame whose menus open every screen, with the
// post's menu rights, the special-audit right, logout and the switch to the
// suite.
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>

class ChildForm;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The process-wide main window (nullptr before the first login).
    static MDIForm1* instance();
    // Shows the main window (creating it on first use) and brings it to the front.
    static void ShowMainWindow();

    using ScreenFactory = std::function<ChildForm*()>;
    // Wires a screen into the menu named menuName; the menu then opens it.
    static void RegisterScreen(const QString& menuName, ScreenFactory factory);

    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Applies the menu rights of LoginState.PostCode.
    void 权限设置();
    // Shows the operator logged in and the post in the status line.
    void ShowOperator();
    // The status line's text of the operator and the post.
    static QString OperatorText();

    // Opens the screen of a menu as a single-instance child window and
    // brings it to the front; returns it (nullptr when that screen is not
    // built). With hourglass the mouse pointer shows the hourglass meanwhile.
    ChildForm* OpenScreen(const QString& menuName, bool hourglass = false);
    // The open child screens.
    QList<ChildForm*> OpenScreens() const;

    QMdiArea* mdiArea() const { return mdiArea_; }
    // Menu controls by name: top menus by their menu action.
    QAction* MenuControl(const QString& name) const;

    // The suite's main window title.
    static inline const QString SuiteTitle = QStringLiteral("DomivarMIS系统2011版");

    // Menu commands (plain members: moc does not take non-ASCII slot names).
    void 其它模块_Click();
    void 注销_Click();
    void 退出_Click();
    void 联系我们_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private Q_SLOTS:
    void WindowList_Refresh();
    void SubWindow_Activated();

private:
    void BuildMenus();
    void ShowFixedSize(QMdiSubWindow* sub, bool centre);
    // A new screen in a child window of the area, sized to the screen's
    // layout and never smaller, not yet shown.
    QMdiSubWindow* WrapInSubWindow(ChildForm* form);
    QMenu* AddTopMenu(const QString& name, const QString& caption);
    QAction* AddEntry(QMenu* menu, const QString& name);

    QMdiArea* mdiArea_;
    QLabel* operator_ = nullptr;
    QMenu* aboutMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    // Every menu control in the window's order (separators included).
    QList<QPair<QString, QAction*>> controls_;
    QString activeScreen_;
};
