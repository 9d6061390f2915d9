#pragma once
// The cashier's tree column: the office (Combo9), the tree of its garages
// and their active registrations (TreeView1), and the search panel "检索"
// (Frame1(1)) laid over the tree, which finds a loaded registration by
// plate, owner, telephone or address. The panel reads the office's garages
// and registrations through CashierStore and tells the window by signal
// when the office changed (the tree filled again) and which node the
// operator chose (a click, or the search's hit).
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "cashier/CashierStore.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The registration search over the loaded registrations: the first position
// from start on (1-based; 0 counts as 1) whose field equals text exactly;
// 0 when none. Fields: "车牌号", "车主姓名", "联系电话", "地址".
int FindRegistration(const QList<CashierStore::Registration>& list, const QString& field, const QString& text,
                     int start);

class RegistrationTreePanel : public QWidget {
    Q_OBJECT
public:
    // What a click on the tree chose.
    struct Choice {
        // The registration of the node; none for a garage node.
        const CashierStore::Registration* registration = nullptr;
        QString office;     // Combo9's text
        QString garageText; // the text of the registration's garage node
        std::optional<CashierStore::Garage> garage;
    };

    // The column along the window's left edge, following its bottom edge.
    explicit RegistrationTreePanel(QWidget* window);

    // 车主列表: the offices of the operator's own department; the one there
    // is chosen at once.
    void 车主列表();
    // The office chosen; empty when none is.
    QString officeCode() const;
    // The registration node of a loaded position; nullptr when none.
    QTreeWidgetItem* nodeOf(int position) const;
    // While a payment is taken, the office and the registration stay.
    void LockForPayment(bool locked);

    QComboBox* Combo9 = nullptr;       // office: "GYD_DH GYD_Name"
    QPushButton* Command6 = nullptr;   // "检索": opens the search panel
    QTreeWidget* TreeView1 = nullptr;  // garages and their registrations
    QGroupBox* Frame1_1 = nullptr;     // "Frame1(1)": the search panel, the window's Frame1(1)
    QComboBox* Combo1 = nullptr;       // search field
    QLabel* Label1_2 = nullptr;        // "Label1(2)": the search field's name, the window's Label1(2)
    QLineEdit* Text1_0 = nullptr;      // "Text1(0)": the search text, the window's Text1(0)
    QPushButton* Command1 = nullptr;   // "检索" / "下一个"; its Tag is the search position
    QPushButton* Command7 = nullptr;   // "关闭"

    // The registrations in the tree, position i at index i - 1.
    QList<CashierStore::Registration> LoadedRegistrations;
    // Per garage node: its monthly fee item and its ParkID / ProjectID.
    QHash<QTreeWidgetItem*, CashierStore::Garage> Garages;

    // Picture numbers of the tree's nodes (item data role PictureRole).
    enum Picture { GarageClosed = 3, GarageOpen = 4, RegistrationPicture = 5 };
    static constexpr int KeyRole = 0x0100;     // Qt::UserRole: "C…" or "D…"
    static constexpr int TagRole = 0x0101;     // garage ID or list position
    static constexpr int PictureRole = 0x0102;

signals:
    // Another office was chosen and its tree filled.
    void OfficeChanged();
    // A node was clicked or found by the search.
    void NodeChosen(const RegistrationTreePanel::Choice& choice);

private: // event handlers
    void Combo9_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView1_Collapse(QTreeWidgetItem* node);
    void TreeView1_Expand(QTreeWidgetItem* node);
    void Command6_Click();
    void Combo1_Click();
    void Command1_Click();
    void Command7_Click();

private:
    void BuildSearchPanel();
    void 登记信息列表(const QString& office, const QString& garage, QTreeWidgetItem* garageNode, int& counter);

    QList<QTreeWidgetItem*> nodes_; // position i at index i - 1
};
