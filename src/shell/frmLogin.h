#pragma once
// The start-up form: the suite's hand-over on the command line, or the login
// dialog with the post choice. The same dialog, with Tag "切换", is the
// re-login of the main window's logout.
#include <QDialog>
#include <QList>

#include "shell/LoginState.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The form's load. Takes the command line; with a hand-over that
    // connects and checks out, shows the main window and returns false.
    // Otherwise sets the version label and returns true: the caller shows
    // the dialog.
    bool Form_Load();

    QString Tag;

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // Esc answers cmdCancel
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void cmdOK_Click();
    void cmdCancel_Click();
    void List1_DblClick();

private:
    void Login();
    void PostChoice(int index);
    bool HandOverChecksOut() const;
    // Shows the main window (start-up) or just closes (re-login).
    void Finish();

    QList<LoginStateFields> posts_;
};

// The superuser's login, kept in the settings ("Tolvane"/"SuperUser" and the
// SHA-256 of the password in "Tolvane"/"SuperUserPasswordSha256"); exact,
// case-sensitive comparison.
bool IsSuperUserLogin(const QString& user, const QString& password);
