#pragma once
// The invoicing settings of the offices (开票项目设置), opened modally by the
// cashier: how each active fee item is invoiced (its code and name in the
// tax-control program, its VAT rate, its taxable account from the finance
// account tree), saved per office and copied to other offices; and the
// office's interface-file numbering and its four interface directories.
// The screen holds the office choice and the grid with its cell editor; its
// five panels are classes of their own (InvoicingSettings*Panel.h) that
// report their buttons by signal, and the screen reads and writes through
// InvoicingStore and InterfaceDirs.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "invoicing/InvoicingRules.h"
#include "invoicing/InvoicingStore.h"

class ApplyToOfficesPanel;
class FileNumberingPanel;
class FlexGrid;
class FolderChooserPanel;
class InterfaceDirsPanel;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TaxAccountPanel;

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

    // The panels laid over the grid, each under its own name.
    ApplyToOfficesPanel* Picture1;     // 应用到其他项目
    TaxAccountPanel* Picture5;         // 应税科目选择
    InterfaceDirsPanel* Picture2;      // 接口文件目录设置
    FolderChooserPanel* Picture3;      // the directory chooser
    FileNumberingPanel* Picture4;      // 接口文件编号设置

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
    void Command11_Click();
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Label2_Click(int index);
    void Label2_MouseDown(int index);
    void Label2_MouseUp(int index);
    void ApplyPanelClosed();
    void Command10_Click();
    void Command6_Click(int index);
    void Command7_Click();
    void Command5_Click();

private:
    void BuildTopBar();
    void BuildGrid();
    void HookLabelButtons();
    void 科目列表();
    void 载入项目();
    void 获取编号();
    void HideEditor();
    void HidePanels();
    void OpenDirectoryPanel();
    QString OfficeName() const;
    // Each item's own taxable account as the grid first showed it.
    QStringList itemAccounts_;
    // The office's rows as last read, to write over only what is unchanged.
    QList<InvoicingStore::Mapping> read_;
};
