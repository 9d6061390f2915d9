#pragma once
// The garage screen: the garages of one management office at a time, with
// their code, name, capacity, space-number prefix, monthly-rent fee item,
// standard for parkers without a fixed space and the supervisor-approval flag.
// The mode lives in Command2's caption: "新增" while a stored garage is shown
// (or before an office is chosen), "取消新增" while a new one is typed.
#include <QString>
#include <array>

#include "facilities/GarageStore.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;


// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are connected as member-function pointers and lambdas,
// which needs no meta-object of this class.
class CW车库 : public ChildForm {
public:
    explicit CW车库(QWidget* parent = nullptr);
    void Form_Load() override;

    QComboBox* Combo1;
    QLineEdit* Text1; // 车库名
    QLineEdit* Text2; // 说明
    QLineEdit* Text3; // 车库编号
    QLineEdit* Text4; // 车位数 (容量)
    QLineEdit* Text5; // 车位编号字
    QLineEdit* Text6; // 月租收费项目
    QLineEdit* Text7; // 无固定车位收费标准
    QCheckBox* Check1;
    QPushButton* Command2;
    std::array<QPushButton*, 3> Command1; // 确定, 删除, 退出
    QPushButton* Command3;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;

private: // event handlers
    void Combo1_Click();
    void MSFlexGrid1_Click();
    void Command2_Click();
    void Command1_Click(int index);
    void Command3_Click();
    void List1_Click();

private:
    // Key-press handlers, called through OnKeyPress before the box sees the
    // character; KeyAscii 0 swallows it.
    void Text1_KeyPress(int& KeyAscii);
    void Text4_KeyPress(int& KeyAscii);

    void BuildFields();
    void BuildButtons();
    void LoadGarageList();
    // The chosen office's code (text before the first blank, trimmed);
    // AppError 5 when no office is chosen.
    QString OfficeCode() const;
    // The grid-click display of the current row, without the error trap.
    void ShowCurrentRow();
    // Widens columns 1 to 8 where a text of rows first to last plus 90
    // twips is wider.
    void WidenColumnsToRows(int first, int last);
    void HighlightRow(int row);
    void EnterNewEntryMode();
    void EnterEditMode();
    bool NewEntryMode() const;
    // False when a required box (code, name, capacity) is empty; its message
    // is shown and the focus goes to it.
    bool RequiredBoxesFilled();
    void Save();
    // Writes the saved garage into a grid row, highlighted.
    void ShowSavedRow(int row, qint64 id, bool approval);
    void Delete();
};
