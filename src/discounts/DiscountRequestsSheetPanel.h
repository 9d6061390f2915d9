#pragma once
// The request sheet (签报单) of the request screen: the title line, the
// number, the start date, the space, owner and fee boxes (Text4) with the
// fee item's drop-down list (List1), the reason, the drafter and the date,
// and the void stamp over the reason. The panel shows the request the
// screen hands it and reads the operator's entries into a draft; it
// tells the screen by signal when a fee item is clicked, whose standard
// the screen works out.
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "common/Decimal.h"
#include "discounts/DiscountRules.h"
#include "discounts/DiscountStore.h"

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSqlDatabase;

class DiscountRequestsSheetPanel : public QWidget {
    Q_OBJECT
public:
    // The sheet right of the list column, above the attachments.
    explicit DiscountRequestsSheetPanel(QWidget* screen);

    // Every box empty, both dates today, no void stamp.
    void Clear();
    // The stored request in the boxes.
    void Show(const QSqlDatabase& db, const DiscountStore::Request& r);
    // A new request drawn up by drafter: no number yet, no fee items until
    // a registration is taken.
    void StartNew(const QString& drafter);
    // True while the sheet holds a new request not yet saved.
    bool IsNew() const;
    // The number of the request shown; empty for a new one.
    QString Number() const;
    // The space and owner of the registration taken, in the chooser's garage.
    void TakeRegistration(const QString& garage, const DiscountStore::Registration& reg);
    // The space code of the request, for its standard.
    QString SpaceCode() const;

    // The fee-item button shown or hidden (and the list with it).
    void OfferFeeItems(bool offered);
    // The registration's fee items in the drop-down list.
    void ListFeeItems(const QList<DiscountStore::FeeItem>& items);
    // The only fee item listed chosen, as a click on it does: false when
    // the list holds more or none.
    bool ChooseOnlyFeeItem();
    // The fee item clicked taken into the boxes, with its monthly amount as
    // the current standard: what its standard is worked out from (the
    // garage's part left to the screen); none when no item is clicked.
    std::optional<DiscountRules::StandardInput> TakeFeeItem();
    // The standard worked out for the item taken; the list closes.
    void ShowStandard(const QString& standard);

    // The discounted amount as stored, when the sheet may be saved;
    // otherwise its message is shown (the focus on the amount where that is
    // at fault) and none comes back.
    std::optional<QString> CheckedAmount();
    // The sheet's fields into the draft: no number for a new request.
    void FillDraft(DiscountStore::Draft& d, bool isNew, const QString& amount) const;
    // A save's number in place of the hint, and the title of the saved request.
    void ShowSaved(const QString& number);
    // Whether the boxes hold what the shown request has stored.
    bool MatchesStored(const DiscountStore::Request& r) const;
    void SetVoidStamp(bool shown);

    QLabel* Label2 = nullptr;             // title line; its Tag: the request's DJ_ID
    QLineEdit* Text3 = nullptr;           // 签报文号
    QLabel* Label1_12 = nullptr;          // "Label1(12)": the number's hint
    QDateEdit* DTPicker2 = nullptr;       // 优惠开始日期
    std::array<QLineEdit*, 10> Text4{};   // space, owner and fee
    QLabel* PercentSign = nullptr;
    QPushButton* Command5 = nullptr;      // the fee-item drop-down button
    QPlainTextEdit* Text1 = nullptr;      // 事由
    QLineEdit* Text7 = nullptr;           // 拟稿人
    QDateEdit* DTPicker1 = nullptr;       // 拟稿日期
    QFrame* Shape1_2 = nullptr;           // "Shape1(2)": the void stamp's frame
    QLabel* Label1_18 = nullptr;          // "Label1(18)": 作 废
    QListWidget* List1 = nullptr;         // the registration's fee items; a child of the screen

signals:
    // A fee item of the list was clicked (List1's Click).
    void FeeItemClicked();

private: // event handlers
    void Command5_Click();
    void Text4_Change(int index);

private:
    void BuildVoidStamp();

    // The monthly amount of each List1 entry.
    QList<Decimal> feeItemAmounts_;
};
