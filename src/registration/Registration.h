#pragma once
// The periodic-parking registration window: an office and one of its garages
// are chosen, the garage's spaces show as a coloured map, and a click on a
// space shows what is registered there in a small popup and prepares the
// registration entry fields. The state of a map cell is its background
// colour, one of the legend labels' colours.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "registration/RegistrationMap.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class CW定期车位登记 : public ChildForm {
public:
    explicit CW定期车位登记(QWidget* parent = nullptr);
    void Form_Load() override;
    void Form_Activate() override;

    // Empties Text1(1) to Text1(10) and the selection of Combo3.
    void ClearEntryFields();
    // Draws the map of the chosen office and garage.
    void LoadGrid();

    // ---- window surface ----
    std::array<QLabel*, 6> Label3{};     // 0 管理项目, 1 车库名, 2 panel title, 3 popup title, 4 车库, 5 单元格尺寸：宽
    std::array<QComboBox*, 2> Combo2{};  // 0 offices, 1 garages
    QLineEdit* Text5 = nullptr;
    QCheckBox* Check2 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    std::array<QLabel*, 5> Label2{};     // legend
    std::array<QLabel*, 2> Label4{};     // counts
    QPushButton* Command3 = nullptr;     // 非固定车位登记
    QPushButton* Command10 = nullptr;    // 登记一栏表
    QPushButton* Command16 = nullptr;    // whitelist synchronisation
    QPushButton* Command9 = nullptr;     // 退出
    QLabel* Image1 = nullptr;            // highlight over the clicked cell
    QStatusBar* StatusBar1 = nullptr;

    // ---- space information popup ----
    QFrame* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;          // close picture
    QPlainTextEdit* Text2 = nullptr;     // its Tag (property "Tag"): the 登记ID shown
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;

    // ---- registration entry panel ----
    QFrame* Picture3 = nullptr;
    QLabel* Picture5 = nullptr;          // close picture
    std::array<QLineEdit*, 11> Text1{};  // entry fields; Tags as property "Tag"
    QComboBox* Combo1 = nullptr;         // vehicle type; item data: plate colour code; Tag: the space's type
    QComboBox* Combo3 = nullptr;         // user type
    QLabel* Label1_15 = nullptr;         // objectName "Label1(15)"
    QGroupBox* Frame2 = nullptr;         // 收费设置
    FlexGrid* MSFlexGrid3 = nullptr;     // fee items
    QListWidget* List2 = nullptr;        // fee-item pick list
    QDateEdit* DTPicker1 = nullptr;

    // ---- other panels ----
    QFrame* Picture4 = nullptr;          // registration list
    FlexGrid* MSFlexGrid1 = nullptr;
    QPushButton* Command11 = nullptr;
    QFrame* Picture6 = nullptr;          // fee-item copy
    QFrame* Picture8 = nullptr;          // vehicle groups
    FlexGrid* MSFlexGrid5 = nullptr;
    QFrame* Picture9 = nullptr;          // customer picker

    // ---- window-level lists ----
    QStringList OfficeCodes;
    QStringList FeeItemCodes;
    QList<RegistrationMap::GarageLink> GarageLinks; // one per item of Combo2(1)
    QList<RegistrationMap::MapCell> MapCells;
    QList<qint32> CellRegistrationIds;
    qint16 MapCapacity = 0;
    qint16 LastNumberedRow = 0;
    // 车位编号 of the spaces the last drawing could not place.
    QStringList SkippedSpaces;

private: // event handlers
    void Combo2_Click(int index);
    void Check2_Click();
    void MSFlexGrid2_Click();
    void Command7_Click();
    void Command9_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
    void OfficeChosen();
    void GarageChosen();
    // The code of the chosen office, "" without a choice.
    QString OfficeCode() const;
    RegistrationMap::CellState StateOf(int row, int col) const;
    void SelectByText(QComboBox* combo, const QString& text);
};
