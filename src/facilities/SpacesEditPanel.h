#pragma once
// The space edit panel "车位设置" of the space screen: the space (number,
// place, name, fee standard, vehicle type, category and its colour), its
// owner, and the ownership history of the space in MSFlexGrid3. The panel
// keeps its fields and the history grid; the screen reads and writes the
// database and is told by signal what the operator asked for.
//
// Tags: MSFlexGrid3's holds the current ownership period's ID, Text6's the
// owner's ZH_ID (dropped when the owner is typed); in new-owner mode Text4,
// Text5, Text7 and Text8 keep the texts they held, Command8 the owner's and
// Command2 the owner's ZH_ID.
#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <array>

#include "facilities/Ownership.h"
#include "facilities/SpaceStore.h"
#include "platform/Panel.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QDate;
class QPushButton;
class QSqlRecord;

class SpaceEditPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, centred across the screen.
    explicit SpaceEditPanel(QWidget* screen);

    // The choices of the vehicle type, category and fee item boxes, none chosen.
    void ListVehicleTypes(const QStringList& types);
    void ListCategories(const QList<SpaceStore::Category>& categories);
    void ListFeeItems(const QStringList& items);

    // Shows the panel centred across the screen and level with the middle of
    // the map, with no settlement under way.
    void Open(const QWidget* map);
    // Empties the space and owner fields; the colour box shows no category.
    void Clear();
    // The space of a map cell: its number, no history, no current period.
    void StartSpace(const QString& number);
    // Fills the fields from the stored space; the colour box takes the map
    // cell's colour.
    void Fill(const QSqlRecord& space, quint32 cellColour);
    // The fields as typed, for the check, the save and the copy.
    Ownership::Fields Fields() const;
    // True when the fields may be saved; otherwise its message is shown and
    // the focus goes to the box at fault.
    bool CheckData();
    // The colour of the chosen category as the colour box shows it.
    QColor SwatchColour() const;
    // The owner picked from the owner tree, with the account number.
    void SetOwner(const QString& text, const QString& account);

    // The history of the shown space: the current period shown (the last row
    // when none is current); no period puts the panel in new-owner mode.
    void ListHistory(const QList<Ownership::Period>& periods);
    // No space is stored yet: its first owner is a new one.
    void NoHistory();
    // The ID of the period of the selected history row; 0 when none.
    qint64 SelectedPeriodId() const;
    // The ID of the space's current period (MSFlexGrid3's Tag); 0 when none.
    qint64 CurrentPeriodId() const;
    void SetCurrentPeriodId(qint64 periodId);
    // What a save of the fields writes.
    Ownership::Kind SaveKind() const;
    // A saved period: a new owner's as a new row selected and made current,
    // another's written over its row. Leaves new-owner mode.
    void ShowSaved(Ownership::Kind kind, int row, qint64 periodId, const QStringList& cells);
    // Takes the selected (deleted) period off the history and shows the
    // period now selected; none left puts the panel in new-owner mode.
    void RemoveSelectedPeriod();
    // The 结账 buttons shown with today as the settlement date, 结账确定 off
    // until the receivables are classified.
    void BeginSettlement();
    // The period of a history row is settled on that date: the panel goes
    // into new-owner mode and hides its 结账 buttons.
    void PeriodSettled(int row, const QDate& on);

    CloseBox* Image2_0 = nullptr;           // "Image2(0)": close box
    std::array<QLineEdit*, 4> Text1{};      // 车位编号, 位置说明, 车位名称, 停车费收费标准
    QComboBox* Combo2 = nullptr;            // 车型
    QComboBox* ImageCombo1 = nullptr;       // 产权类别; item data = colour number
    QFrame* Picture4 = nullptr;             // 对应颜色
    QCheckBox* Check1 = nullptr;            // 产权人自用
    QComboBox* Combo3 = nullptr;            // 收费项目
    QLineEdit* Text4 = nullptr;             // 金额
    QLineEdit* Text6 = nullptr;             // 产权人
    QPushButton* Command7 = nullptr;        // owner picker
    QLineEdit* Text5 = nullptr;             // 车牌号
    QLineEdit* Text7 = nullptr;             // 拥有日期
    QPushButton* Command12 = nullptr;
    QLineEdit* Text8 = nullptr;             // 计费日期
    QPushButton* Command13 = nullptr;
    QLineEdit* Text13 = nullptr;            // 联系电话
    QLineEdit* Text12 = nullptr;            // 结账日期
    QPushButton* Command18 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;        // ownership history
    QPushButton* Command8 = nullptr;        // 新产权人 / 取消
    std::array<QPushButton*, 3> Command1{}; // (1) 删除, (2) 确定
    QPushButton* Command2 = nullptr;        // 车位产权复制
    QPushButton* Command6 = nullptr;        // 全车库统一收费标准
    QPushButton* Command16 = nullptr;       // 结账
    QPushButton* Command17 = nullptr;       // 结账确定

signals:
    // A key was pressed in a space box (Text1): the screen hides the
    // information panel.
    void SpaceKeyPressed();
    // The close box was clicked; the panel is hidden.
    void Closed();
    // 删除 or 确定 (index 1 or 2).
    void Command1Clicked(int index);
    void UniformFeeClicked();       // 全车库统一收费标准
    void CopyClicked();             // 车位产权复制
    void OwnerPickerClicked();      // the button beside 产权人
    // A calendar button beside a date box (拥有日期, 计费日期, 结账日期). The
    // box's class is included, not declared, so the argument has a meta-type.
    void CalendarClicked(QLineEdit* box);
    // 新产权人 found an open period, selected it and the operator chose to
    // settle it: the screen lists its receivables.
    void SettleOpenPeriod();
    void SettleClicked();           // 结账
    void SettleConfirmClicked();    // 结账确定
    // The settlement date was edited: a classification on the old one no
    // longer holds (结账确定 is off again).
    void SettlementDateChanged();

private: // event handlers
    void ImageCombo1_Click(int index);
    void MSFlexGrid3_Click();
    void Command8_Click();
    void Text1_KeyPress(int index, int& KeyAscii);
    void Combo2_KeyPress(int& KeyAscii);
    void Text6_Change();
    void Text12_Change();
    void Image2_0_Click();

private:
    void BuildSpaceFields();
    void BuildOwnerFields();
    void BuildButtons();
    void SetSwatch(quint32 colour);
    void SetSwatchDefault();
    void SelectFeeItem(const QString& item);
    void SelectHistoryRow(int row);
    void SetHistoryCells(int row, const QStringList& cells);
    void ShowPeriod();
    // The new-owner mode: the current owner's fields emptied (their texts
    // kept in the Tags), deleting disabled.
    void NewOwnerMode();
};
