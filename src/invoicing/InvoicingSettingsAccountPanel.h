#pragma once
// The account panel "应税科目选择" of the invoicing settings (Picture5): the
// finance account tree, the account chosen in it and 确定 to take it into
// the grid's account cell. The screen hands it the accounts and takes the
// chosen one when 确定 is clicked.
#include <QFrame>
#include <QList>
#include <QString>

#include "invoicing/InvoicingRules.h"
#include "platform/Panel.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TaxAccountPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, as a child of the screen.
    explicit TaxAccountPanel(QWidget* screen);

    // The accounts as a tree, each under its parent, all collapsed.
    void ShowAccounts(const QList<Invoicing::Account>& accounts);
    // Shows the panel in front when hidden, hides it when shown; the box
    // takes the cell's account, chosen in the tree where it is there.
    void Toggle(const QString& account);

    CloseBox* Image5 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QLineEdit* Text6 = nullptr;       // the account chosen
    QPushButton* Command11 = nullptr; // 确定

signals:
    // 确定 was clicked.
    void ChooseClicked();

private: // event handlers
    void TreeView1_NodeClick(QTreeWidgetItem* node);
};
