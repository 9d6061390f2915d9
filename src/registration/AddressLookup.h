#pragma once
// The address dialog of the registration window: the operator picks one of
// the office's buildings and one of its rooms; 确定 hands back the room's
// current occupant, the address and the occupant's account, 取消 nothing.
//
// The window calls CW地址检索::Pick(officeCode, this) and writes the choice
// into its entry fields (see OwnerLookup::AddressChoice).
#include <QDialog>
#include <optional>

#include "registration/OwnerLookup.h"

class QComboBox;
class QListWidget;
class QPushButton;
class QStatusBar;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers.
class CW地址检索 : public QDialog {
public:
    explicit CW地址检索(QWidget* parent = nullptr);

    // Fills the dialog for the office, shows it modally and returns what 确定
    // chose; nothing when the operator cancelled or closed it. An error while
    // filling the building list is thrown (AppError) for the caller to report.
    static std::optional<OwnerLookup::AddressChoice> Pick(const QString& officeCode, QWidget* parent = nullptr);

    // Empties both lists and fills Combo1 with the office's buildings (item
    // text the address text, item data L_ID), none of them chosen.
    void LoadBuildings(const QString& officeCode);
    // What 确定 chose; nothing before 确定 or after 取消.
    const std::optional<OwnerLookup::AddressChoice>& Choice() const { return choice_; }

    QComboBox* Combo1 = nullptr;   // buildings
    QListWidget* List1 = nullptr;  // rooms; item data S_ID
    QPushButton* Command1 = nullptr; // 确定
    QPushButton* Command2 = nullptr; // 取消
    QStatusBar* StatusBar1 = nullptr;

private: // event handlers
    void Combo1_Click();
    void Command1_Click();
    void Command2_Click();

private:
    std::optional<OwnerLookup::AddressChoice> choice_;
};
