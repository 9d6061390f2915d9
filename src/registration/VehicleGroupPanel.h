#pragma once
// The group panel of the registration window (Picture8): the further plates
// of the registration the window shows, an entry row to add plates, "X" to
// remove a plate, and "保存/上传" to store the changes in one transaction and
// send them to the parking cloud when the garage is linked.
//
// Grid MSFlexGrid5: "序", "车牌号", "取消" (the place to click to remove a
// row) and a hidden column with the stored row's ID (empty for a plate not yet
// saved); the last row is the empty entry row. A stored row marked for
// removal shows its plate cell in RGB(255, 200, 200) until the next save or
// listing.
#include <QColor>
#include <QFrame>

#include "platform/Panel.h"
#include "registration/VehicleGroups.h"

class CW定期车位登记;

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class VehicleGroupPanel : public QFrame {
public:
    // The colour of a plate marked for removal.
    static inline const QColor MarkedColor = QColor(255, 200, 200);

    // Built hidden, as a child of the registration window whose current
    // registration, entry boxes and garage it works on.
    explicit VehicleGroupPanel(CW定期车位登记* window);

    // Shows the panel centred over the entry panel and lists the plates of
    // the window's current registration.
    void Open();
    // Lists the active plates of a registration, with an empty entry row.
    void 分组车辆列表(qint32 registrationId);
    // Sends the registration's unsent plates.
    void 上传分组车辆信息(qint32 registrationId);

    CloseBox* Picture10 = nullptr;    // close box
    FlexGrid* MSFlexGrid5 = nullptr;
    QLineEdit* Text6 = nullptr;       // plate editor over an unsaved row
    QPushButton* Command19 = nullptr; // "X" over a "取消" cell
    QPushButton* Command18 = nullptr; // 保存/上传
    QPushButton* Command20 = nullptr; // 取消

private: // event handlers
    void MSFlexGrid5_Click();
    void Text6_Change();
    void Text6_KeyPress(int& KeyAscii);
    void Command19_Click();
    void Command18_Click();
    void Command20_Click();
    void Picture10_DblClick();

private:
    // The window's registration, entry boxes and garage as the messages need them.
    VehicleGroups::Context Context() const;
    // Cuts the grid back to the heading and one empty entry row, with the
    // editor on it.
    void ResetEntryRow();
    void EditLastRow();

    CW定期车位登记* window_;
};
