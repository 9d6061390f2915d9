#pragma once
// The space screen: an office's garages drawn as numbered maps of their
// parking spaces, each space painted in the colour of its ownership category;
// a click selects a cell and shows its information panel; the space edit
// panel, the category panel with the colour legend, the copy panel and the
// owner-settlement panel float over the map.
//
// Values the panels hand each other are kept in the dynamic property "Tag"
// (QString) of their carriers: the information panel's Command9 (the shown
// space's ID), MSFlexGrid3 (the current ownership period's ID) and Text6 (the
// owner's ZH_ID).
#include <QList>
#include <QString>
#include <QStringList>
#include <QDate>

#include "facilities/OwnerSettlement.h"
#include "facilities/Ownership.h"
#include "facilities/SpaceMap.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class OwnerSettlementPanel;
class SpaceCategoryPanel;
class SpaceInfoPanel;
class SpaceCopyPanel;
class SpaceEditPanel;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. Handlers are connected as member-function pointers and lambdas.
class CW车位设置 : public ChildForm {
public:
    explicit CW车位设置(QWidget* parent = nullptr);
    void Form_Load() override;
    void Form_Activate() override;

    // Top bar.
    QFrame* Picture9;
    QComboBox* Combo1_0;   // "Combo1(0)": the office list
    QLabel* Label8;        // "编辑产权类别"
    QLabel* Label1_20;     // "Label1(20)": "产权类别："
    QList<QLabel*> Label6; // the colour legend; Label6[0] "产权不明确"
    QPushButton* Command10; // 退出
    // Line under the bar, garage list, map, status bar.
    QListWidget* Combo1_1; // "Combo1(1)": the garage list
    QCheckBox* Check4;     // 按车位名称显示
    QLabel* Label5_1;      // "Label5(1)": the number prefix
    FlexGrid* MSFlexGrid1; // the garage map
    QStatusBar* StatusBar1;

    // Information panel and highlight box.
    SpaceInfoPanel* Picture1;
    QLabel* Image1;

    // Space edit panel "车位设置"; the owner tree and the calendar of its
    // date boxes lie on the screen.
    SpaceEditPanel* Picture8;
    QTreeWidget* TreeView1;          // owner picker
    QCalendarWidget* MonthView1;     // Tag "7", "8" or "12": the date box served

    // Category panel "车位产权类别设置".
    SpaceCategoryPanel* Picture3;

    // Copy panel "车位产权复制".
    SpaceCopyPanel* Picture5;

    // Owner-settlement panel.
    OwnerSettlementPanel* Picture7;

    // Screen state shared by the panels.
    QStringList garageCodes;        // 车库编号 at each position of the garage list
    qint16 capacity = 0;            // 容量 of the loaded garage
    QList<SpaceMap::Entry> spaces;  // the space array, index = cell index
    int lastSpaceIndex = 0;

    // Rebuilds the map of the chosen garage.
    void LoadGarageMap();
    // The colour legend and the category grid and picker.
    void 显示产权颜色();
    void LoadOwnershipCategories();
    // True when the edit panel may be saved; otherwise its message is shown.
    bool CheckData();
    // Rebuilds the owner tree for the chosen office.
    void LoadOwnerTree();
    // Lists the receivables of the selected history row's period on the
    // owner-settlement panel and shows the panel.
    void 显示应收帐();

protected:
    void resizeEvent(QResizeEvent* event) override;

private: // event handlers
    void Combo1_Click(int index);
    void Combo1_1_RowChange(int row);
    void Combo1_1_MouseDown();
    void Combo1_1_ItemClick();
    void Label8_MouseDown();
    void Label8_MouseUp();
    void Check4_Click();
    void Command10_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_Scroll();
    void Label8_Click();
    void Command9_Click();
    void Command6_Click();
    void Command1_Click(int index);
    void Command7_Click();
    void TreeView1_DblClick();
    void TreeView1_Collapse(QTreeWidgetItem* node);
    void TreeView1_Expand(QTreeWidgetItem* node);
    void MonthView1_DateClick(const QDate& date);
    void Command2_Click();
    void Command16_Click();
    void Command17_Click();

private:
    void BuildTopBar();
    void BuildMapArea();
    void ConnectControls();
    // The office code (text before the first blank of the office entry,
    // trimmed) and the chosen garage's code; empty when none is chosen.
    QString OfficeCode() const;
    QString GarageCode() const;
    // The map of the garage: its cells numbered up to the capacity, the
    // spaces placed in their categories' colours; the first cell current.
    void DrawMap(const SpaceMap::Geometry& geometry, const SpaceMap::Plan& plan);
    void HideInfo();
    void SelectCell();
    // The edit panel closed: the information panel shows again.
    void EditPanelClosed();
    // The space edit panel's save and delete of an ownership period.
    void SaveSpace();
    void DeletePeriod();
    // Lists the shown space's periods on the edit panel and shows the
    // current one (the last row when none is current).
    void LoadHistory();
    // The open period 新产权人 found is to be settled first: the
    // owner-settlement panel lists its receivables.
    void SettleOpenPeriod();
    void CopyRange();
    void CopyPanelClosed();
    // Shows the calendar above a date box of the edit panel, or hides it.
    void ToggleCalendar(QLineEdit* box);

    // The garage the map shows (office, code); empty while none is shown.
    QString shownOffice_;
    QString shownGarage_;
    // Changes of the garage list's current row, to tell a click on the
    // current item from one that changed it.
    int garageRowChanges_ = 0;
    int garageRowChangesAtPress_ = 0;
};
