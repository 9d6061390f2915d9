#pragma once
// The request screen's list column: the office (Combo1), the period of the
// closed requests listed (Combo4, with its own month in Text14), 刷新, and
// the tree of the office's requests under the roots of their states
// (TreeView2). The panel shows the requests the screen hands it and moves
// their nodes; it tells the screen by signal of another office, of 刷新 and
// of a node clicked.
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "discounts/DiscountRules.h"
#include "discounts/DiscountStore.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class DiscountRequestsListPanel : public QWidget {
    Q_OBJECT
public:
    // The column along the screen's left edge, following its bottom edge.
    explicit DiscountRequestsListPanel(QWidget* screen);

    // The offices of the login department, none chosen; the period back to
    // its first entry, the own month set to today's.
    void Load(const QDate& today);
    // The office chosen; empty when none is.
    QString OfficeCode() const;
    bool HasOffice() const;
    // The period chosen, as of today; none for an own month that is no month.
    std::optional<DiscountRules::ListPeriod> Period(const QDate& today) const;

    // The tree again: the roots of every state, the requests under theirs.
    void List(const QList<DiscountStore::ListedRequest>& requests);
    // The tree's node of a key; nullptr when none.
    QTreeWidgetItem* NodeOf(const QString& key) const;
    // A request just saved for the first time: its node under the root of
    // requests not yet submitted, selected.
    void AddSaved(const QString& number);
    // The number of the selected node's request; empty for none or a root.
    QString CurrentNumber() const;
    // The selected node's text.
    QString CurrentText() const;
    // The selected request's node moves under the root of the voided ones,
    // marked voided, and stays selected.
    void MoveCurrentToVoided();
    // The request's node (voided or not) moves under the root of state s and
    // is selected; false when the tree has no such root.
    bool Move(const QString& number, DiscountRules::RequestState s);

    QComboBox* Combo1 = nullptr;      // 项目楼盘
    QComboBox* Combo4 = nullptr;      // 列表范围
    QLabel* Label1_15 = nullptr;      // "Label1(15)": 自定义年月
    QLineEdit* Text14 = nullptr;      // 自定义年月
    QLabel* Label1_9 = nullptr;       // "Label1(9)": the note on the period
    QPushButton* Command13 = nullptr; // 刷新
    QTreeWidget* TreeView2 = nullptr; // 停车费优惠签报列表; item data: the node key

signals:
    // Another office was chosen (Combo1's Click).
    void OfficeChosen();
    void RefreshClicked(); // 刷新
    // A node was clicked: its key.
    void NodeClicked(const QString& key);

private: // event handlers
    void Combo4_Click();

private:
    QTreeWidgetItem* Root(DiscountRules::RequestState s) const;
    QTreeWidgetItem* AddRequestNode(QTreeWidgetItem* root, const QString& number, const QString& text, bool voided);
};
