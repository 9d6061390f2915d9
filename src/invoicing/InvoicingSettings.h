#pragma once
// The invoicing settings of the offices (开票项目设置), opened modally by the
// cashier: how each active fee item is invoiced (its code and name in the
// tax-control program, its VAT rate, its taxable account from the finance
// account tree), saved per office and copied to other offices; and the
// office's interface-file numbering and its four interface directories.
#include <QDialog>
#include <QList>
#include <QString>
#include <array>

#include "invoicing/InterfaceDirs.h"
#include "invoicing/InvoicingRules.h"
#include "invoicing/InvoicingStore.h"

class DirList;
class DriveList;
class FlexGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CloseBox;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class frm开票项目设置 : public QDialog {
public:
    explicit frm开票项目设置(QWidget* parent = nullptr);
    void Form_Load();

    // Loads and shows the dialog modally over parent (the cashier's button).
    static void ShowModal(QWidget* parent);

    // The item grid's columns.
    enum Col { ColNo = 0, ColItem, ColDisplay, ColAccount, ColSKDH, ColSKXM, ColRate, ColId, ColCount };

    QComboBox* Combo1;                 // offices "GYD_DH GYD_Name"
    std::array<QLabel*, 3> Label2{};   // 0 应用到其他项目, 1 接口文件目录设置, 2 接口文件编号设置
    std::array<QFrame*, 3> Shape1{};   // their frames while pressed
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;                  // the cell editor
    QPushButton* Command3;             // "…": the account tree
    QPushButton* Command1;             // 保存
    QPushButton* Command2;             // 退出

    // The apply panel.
    QFrame* Picture1;
    QListWidget* List1;
    QPushButton* Command4;             // 应用
    CloseBox* Image1;

    // The account panel.
    QFrame* Picture5;
    QTreeWidget* TreeView1;
    QLineEdit* Text6;
    QPushButton* Command11;            // 确定
    CloseBox* Image5;

    // The directory panel.
    QFrame* Picture2;
    std::array<QLineEdit*, InterfaceDirs::Count> Text2{};
    std::array<QPushButton*, InterfaceDirs::Count> Command6{};
    QPushButton* Command5;             // 保存
    CloseBox* Image2;

    // The directory chooser; its Tag holds the row chosen for.
    QFrame* Picture3;
    QLabel* Label1_7;                  // its title: the row's label
    DriveList* Drive1;
    DirList* Dir1;
    QLineEdit* Text3;                  // the chosen path
    QPushButton* Command9;             // 新建文件夹
    QLineEdit* Text4;                  // the new folder's name
    QPushButton* Command7;             // 确定
    QPushButton* Command8;             // 取消
    CloseBox* Image3;

    // The numbering panel.
    QFrame* Picture4;
    std::array<QLineEdit*, 2> Text5{}; // 0 编号字, 1 起始编号
    QLabel* Label1_11;                 // the explanation
    QPushButton* Command10;            // 确定
    CloseBox* Image4;

    // The office chosen, "" while none.
    QString OfficeCode() const;
    // The grid's data rows as the rules read them.
    QList<Invoicing::MappingRow> GridRows() const;

private: // event handlers
    void Combo1_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_Scroll();
    void Text1_KeyPress(int& keyAscii);
    void Command3_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command11_Click();
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Label2_Click(int index);
    void Label2_MouseDown(int index);
    void Label2_MouseUp(int index);
    void Image1_Click();
    void Text5_Change();
    void Text5_KeyPress(int index, int& keyAscii);
    void Command10_Click();
    void Command6_Click(int index);
    void Drive1_Change();
    void Dir1_Change();
    void Command9_Click();
    void Text4_KeyPress(int& keyAscii);
    void Command7_Click();
    void Command8_Click();
    void Command5_Click();

private:
    void BuildTopBar();
    void BuildGrid();
    void BuildApplyPanel();
    void BuildAccountPanel();
    void BuildDirectoryPanel();
    void BuildDirectoryChooser();
    void BuildNumberingPanel();
    void HookLabelButtons();
    void 科目列表();
    void 载入项目();
    void 获取编号();
    void HideEditor();
    void HidePanels();
    void OpenDirectoryPanel();
    QString OfficeName() const;
    InterfaceDirs::Dirs BoxDirs() const;
    // Each item's own taxable account as the grid first showed it.
    QStringList itemAccounts_;
    // The office's rows as last read, to write over only what is unchanged.
    QList<InvoicingStore::Mapping> read_;
    // The folder the chooser made last, until it is named.
    QString newFolder_;
};
