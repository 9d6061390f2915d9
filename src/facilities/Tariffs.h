#pragma once
// 临停计费标准设置: the temporary-parking tariff of each garage (free time,
// midnight rule, cap, time bands and fee item), one record per garage in
// 车库临停计费标准.
#include <QList>
#include <QPair>
#include <QString>
#include <array>

#include "shell/ChildForm.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// moc does not read the Chinese class name, so the class has no Q_OBJECT: its
// event handlers are plain members connected by pointer.
class Frm临停计费标准设置 : public ChildForm {
public:
    explicit Frm临停计费标准设置(QWidget* parent = nullptr);
    void Form_Load() override;
    bool FixedSize() const override { return true; }

    // Fills the item tree and the item list with the active fee items.
    void 收费项目设置刷新();
    // Loads the tariff of the garage chosen in Combo2(1) into the fields.
    void 读取设置();

    std::array<QComboBox*, 2> Combo2{};
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QCheckBox* Check1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    // Captions Label1(0)..Label1(10); the note in the frame Label1(12)..Label1(16).
    std::array<QLabel*, 17> Label1{};

private:
    // Event handlers.
    void Combo2_Click(int index);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click();
    void Text4_KeyPress(int& KeyAscii);

private:
    // Grid columns.
    enum { ColNo = 0, ColMinutes = 1, ColCharge = 2, ColNote = 3 };

    // The constructor's parts, top to bottom: office, garage, free time and
    // fee item; the band grid with its editor, item tree and buttons; the
    // midnight rule and the cap; the explanation.
    void BuildChoiceRows();
    void BuildBandGrid();
    void BuildMidnightRule();
    void BuildNote();
    // Lays the cell editor over the current cell with the cell's text, shows
    // and focuses it.
    void PlaceEditor();
    // The same, and enables 删除时段 (a cell was clicked or a band added).
    void OpenEditor();
    bool RowMarked(int row) const;
    void MarkRow(int row);
    QString GridTag() const;
    void SetGridTag(const QString& tag);
    // Cuts the grid down to its title row and one empty unmarked row.
    void ResetGrid();
    void 保存();

    // (DH, XM) of the items in the tree, in tree order.
    QList<QPair<QString, QString>> 收费项目列表;
};
