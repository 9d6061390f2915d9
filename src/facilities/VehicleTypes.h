#pragma once
// The vehicle-type screen: the types of the two vehicle kinds, each with its
// plate colour and the types that may park on a space designated for it.
#include <QStringList>
#include <QVariant>
#include <array>

#include "shell/ChildForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

// How a type's 限停 text is written and read: every allowed name followed by
// ","; Null when no name is allowed (no restriction).
namespace VehicleTypeRules {
// The 限停 value for these names, in their order; Null for none.
QVariant XianTingValue(const QStringList& names);
// The parts of a stored 限停 text split at every "," (the part after the
// last "," included, normally empty).
QStringList XianTingParts(const QString& text);
} // namespace VehicleTypeRules

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class CW车型设置 : public ChildForm {
public:
    explicit CW车型设置(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Activate() override;

    QComboBox* Combo2;    // kind
    QListWidget* List1;   // the kind's types; item data (Qt::UserRole) = ID
    QLineEdit* Text1;     // name
    QComboBox* Combo1;    // plate colour
    QListWidget* List2;   // allowed types, a tick box per entry
    QPushButton* Command1; // "新增" / "取消新增": the mode
    QPushButton* Command2; // "删除"
    QPushButton* Command3; // "确定"
    QPushButton* Command4; // "退出"
    QStatusBar* StatusBar1;
    // The status bar's panels, 1-based as the system numbers them; panel 2
    // shows "新增" or "修正".
    std::array<QLabel*, 3> Panels{};

private: // event handlers
    void Combo2_Click();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    void LoadVehicleTypeList();
    // List1_Click without its own error trap.
    void ShowSelectedType();
    void EnterNewEntryMode();
    bool InNewEntryMode() const;
    // The selected type list entry; raises the runtime's index error when none is selected.
    int SelectedRow() const;
    void SaveNew();
    void SaveModified();
};
