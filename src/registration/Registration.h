#pragma once
// The periodic-parking registration window: an office and one of its garages
// are chosen, the garage's spaces show as a coloured map, and a click on a
// space shows what is registered there in a small popup and prepares the
// registration entry fields. The state of a map cell is its background
// colour, one of the legend labels' colours. The popup, the entry panel,
// the registration list, the fee-item copy, the vehicle groups and the
// customer picker are panel classes of their own; the window does their
// database work through its stores.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "registration/RegistrationCommands.h"
#include "registration/RegistrationEntry.h"
#include "registration/RegistrationMap.h"
#include "shell/ChildForm.h"

class CustomerPicker;
class FeeItemCopyPanel;
class RegistrationEntryPanel;
class RegistrationInfoPanel;
class RegistrationListPanel;
class VehicleGroupPanel;
class WhitelistClient;
class WhitelistMessage;

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlDatabase;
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
    // Fills the registration list with the chosen garage's registrations.
    void LoadRegistrationList();

    // Checks and stores a new registration from the entry fields, links its
    // space, updates the map and switches the entry panel to the new
    // registration. True when it was stored.
    bool 登记处理();
    // The fee grid: the default line of a new registration (fixed: on the
    // map's current space), the active items of the shown registration, and
    // storing the grid's current row.
    void PrepareDefaultFeeRow(bool fixed);
    void LoadFeeItems();
    void SaveFeeItemRow();

    // The whitelist messages of the registration shown. The add goes out
    // after a registration in a garage linked to the parking cloud; an
    // accepted add marks the registration sent (上传 = 1). The end goes out
    // after a cancellation; it sends nothing for a garage without a park
    // number. Each returns when the exchange has ended, the window painting
    // meanwhile; false when the window was closed during the wait.
    bool 上传白名单();
    // registrationId: the cancelled registration the end message tells of.
    bool 白名单注销(qint32 registrationId);

    // Saves the entry boxes into the shown registration (after its checks
    // and confirmation) and updates the popup's summary and the map record.
    void 修改处理();
    // Cancels the shown registration once it is settled: stored with its
    // space freed, the end told to the cloud, the map cell repainted. An
    // unsettled registration is handed to settlement instead.
    void 注销处理();
    // Opens the settlement screen on an unsettled registration; nothing
    // happens while it is not set.
    std::function<void(const RegistrationCommands::SettlementRequest&)> OpenSettlement;

    // ---- window surface ----
    // 0 管理项目, 1 车库名, 2 the entry panel's title (Picture3->Label3_2),
    // 3 the popup's title (Picture1->Label3_3), 4 车库, 5 单元格尺寸：宽
    std::array<QLabel*, 6> Label3{};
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
    RegistrationInfoPanel* Picture1 = nullptr;

    // ---- registration entry panel ----
    RegistrationEntryPanel* Picture3 = nullptr;
    // 0 登记/修改 (Picture3->Command1_0), 1 输出一栏表 (Picture4->Command1_1),
    // 2 关闭 (Picture3->Command1_2), 3 注销 (Picture3->Command1_3)
    std::array<QPushButton*, 4> Command1{};

    // ---- other panels ----
    RegistrationListPanel* Picture4 = nullptr; // registration list
    FeeItemCopyPanel* Picture6 = nullptr;      // fee-item copy
    VehicleGroupPanel* Picture8 = nullptr;     // vehicle groups
    FlexGrid* MSFlexGrid5 = nullptr;           // its grid
    CustomerPicker* Picture9 = nullptr;        // customer picker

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

    // The window's exchange with the whitelist gateway.
    WhitelistClient* Winsock1 = nullptr;

private: // event handlers
    void Combo2_Click(int index);
    void Check2_Click();
    void MSFlexGrid2_Click();
    void Command7_Click();
    void Command9_Click();
    // Registration list.
    void Command10_Click();
    void Check1_Click();
    // Entry panel.
    void Command6_Click();
    void Command3_Click();
    void Command2_Click();
    void Command1_Click(int index);
    void Picture5_DblClick();
    // Fee items (the entry panel's frame 收费设置, Picture3->Frame2) and their copy.
    void MSFlexGrid3_Click();
    void Command8_Click();
    void List2_Pick();
    void Text3_KeyPress(int& KeyAscii);
    void Command5_Click();
    void Command4_Click();
    void Command13_Click();
    void Command14_Click();
    // Whitelist synchronisation and vehicle groups.
    void Command16_Click();
    void Command17_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Refused while a whitelist exchange is in flight.
    void closeEvent(QCloseEvent* event) override;

private:
    // The constructor's parts, one per area of the window, and the handlers
    // of the fee items.
    void BuildChoosers();
    void BuildLegend();
    void BuildMap();
    void ConnectFeeItems();
    void Layout();
    void OfficeChosen();
    void GarageChosen();
    // The code of the chosen office, "" without a choice.
    QString OfficeCode() const;
    // The link of the chosen garage (empty without a choice).
    RegistrationMap::GarageLink CurrentGarage() const;
    // The entry boxes with the chosen office and garage.
    Registering::RegistrationEntry CurrentEntry() const;
    // Runs act on the entry boxes (CurrentEntry) once they pass the checks
    // before storing or modifying, its errors trapped and shown with their
    // number; a refusal is shown and the focus put on its box.
    void OnCheckedEntry(const std::function<void(const QSqlDatabase&, const Registering::RegistrationEntry&)>& act);
    // Sends one message with the whole window held (nothing in it can change
    // what the end of the exchange writes); marks registrationId sent when it
    // is not 0 and the gateway accepts, and shows the outcome. False when the
    // window was closed meanwhile.
    bool SendWhitelist(const WhitelistMessage& message, qint32 registrationId);
    // Draws a worked-out map into the grid: its cells' texts, sizes and the
    // colours of the legend, with the counts below the legend.
    void DrawMap(const RegistrationMap::MapPlan& plan);
    // Writes a stored registration into the map record of cell index (the
    // record grown to it).
    void RecordOnCell(int index, const Registering::RegistrationRow& row, qint32 id);
    // Shows a new registration on the map: the clicked space turns registered;
    // a registration without a fixed space takes the next cell after the
    // numbered rows, a new row when the last is full.
    void PlaceOnMap(bool fixed, const Registering::RegistrationRow& row, qint32 id);
    // Shows why the store refused a cancellation, handing an unsettled
    // registration to settlement. False when it was cancelled.
    bool CancelRefused(const RegistrationCommands::CancelResult& result);
    RegistrationMap::CellState StateOf(int row, int col) const;
    void SelectByText(QComboBox* combo, const QString& text);
    void ShowEntryPanel();
    void CloseEntryPanel();
    // The copy panel closed: the entry panel takes input again.
    void CopyPanelClosed();
    // The fee row just stored as table row id: the grid moves on to a blank row.
    void FeeRowSaved(int row, qint64 id);
};
