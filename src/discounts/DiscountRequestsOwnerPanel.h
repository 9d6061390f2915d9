#pragma once
// The owner chooser "车主选择" of the request screen (Picture2): the office's
// garages (Combo6), the active registrations of the garage chosen
// (TreeView1), a search by plate (Text2, 搜索) and 确定. The panel keeps the
// registration clicked; it tells the screen by signal when a garage is
// chosen (the screen lists its registrations) and when 确定 is clicked
// (the screen takes the registration).
#include <QFrame>
#include <QList>
#include <QString>
#include <optional>

#include "discounts/DiscountStore.h"
#include "platform/Panel.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class DiscountRequestsOwnerPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, over the middle of the screen.
    explicit DiscountRequestsOwnerPanel(QWidget* screen);

    // The office's garages, none chosen.
    void ListGarages(const QList<DiscountStore::Garage>& garages);
    // The garage chosen; nullptr when none is.
    const DiscountStore::Garage* ChosenGarage() const;
    // The code of the garage chosen.
    QString GarageCode() const;
    // The garage's registrations, 确定 off until one is clicked.
    void ListRegistrations(const QList<DiscountStore::RegistrationNode>& nodes);
    // No registrations listed.
    void ClearRegistrations();

    // The 登记ID of the registration last clicked; none after Forget.
    std::optional<qint64> Chosen() const { return chosen_; }
    void Forget();
    // Shows the panel in front, 确定 off until a registration is clicked.
    void Open();

    CloseBox* Image5 = nullptr;       // closes the chooser
    QComboBox* Combo6 = nullptr;      // garages; item data: the garage's ID
    QTreeWidget* TreeView1 = nullptr; // registrations; item data: "D" + 登记ID
    QLineEdit* Text2 = nullptr;       // 车牌号
    QPushButton* Command15 = nullptr; // 搜索
    QPushButton* Command14 = nullptr; // 确定

signals:
    // A garage was chosen (Combo6's Click).
    void GarageChosen();
    void TakeClicked(); // 确定

private: // event handlers
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command15_Click();
    void Image5_Click();

private:
    // The garage settings, one per Combo6 entry.
    QList<DiscountStore::Garage> garages_;
    std::optional<qint64> chosen_;
};
