#pragma once
// The ticket location panel of the VAT invoice dialog (Picture1), shown once
// a file is exported: the export's file, the printed number (Text1, its Tag
// the located ticket's ID) and 核对, the status of the location, the books
// that hold the number free (Combo2), the free numbers below it to void as
// spoiled (List1, 标志为废票), and 打印完成 with, after a manual export,
// 导出成功 / 导出失败.
//
// The panel locates the number in the books it was given, lists and voids
// the spoiled numbers itself; the dialog lists the books of its ticket type
// (BooksWanted), and completes the invoice or ends the manual export when
// their buttons are clicked.
#include <QFrame>
#include <QString>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TicketLocationPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, below the dialog's buttons.
    explicit TicketLocationPanel(QWidget* dialog);

    // Shows the panel in front.
    void Open();
    // The books of the ticket type typeEntry ("代号 类型") are about to be
    // listed: none is offered, nothing is located, 打印完成 is off.
    void ClearBooks(const QString& typeEntry);
    // The books of the type, none chosen.
    void ListBooks(const QStringList& books);
    // The printed number, located in the books listed (the panel opened first).
    void Locate(const QString& number);
    // No number to locate: the operator types it.
    void OpenForHandLocation();
    // After a manual export: the operator types the number, or says the
    // export failed.
    void OpenForManualExport();

    // The ticket located: the book chosen, the number as located and the
    // ticket's ID.
    struct Located {
        QString book;
        QString number;
        qint64 id = 0;
    };
    // None while no book is chosen, no free ticket of the number was found in
    // it, or the number has changed since it was located.
    std::optional<Located> LocatedTicket() const;

    QLabel* Label1_3 = nullptr;     // "Label1(3)": the export mode and the file written
    QLabel* Label1_4 = nullptr;     // "Label1(4)": 票据
    QLineEdit* Text1 = nullptr;     // invoice number; its Tag the located ticket's ID
    QPushButton* Command9 = nullptr; // 核对
    QLabel* Label1_5 = nullptr;     // "Label1(5)": the location's status, the ticket located
    QLabel* Label1_7 = nullptr;     // "Label1(7)": the batch note
    QLabel* Label1_8 = nullptr;     // "Label1(8)": 票据入库单
    QComboBox* Combo2 = nullptr;    // books
    QLabel* Label1_6 = nullptr;     // "Label1(6)": 可能是废票处理
    QListWidget* List1 = nullptr;   // free numbers below the located one; item data the ticket's ID
    QPushButton* Command4 = nullptr; // 标志为废票
    QPushButton* Command2 = nullptr; // 打印完成
    QPushButton* Command6 = nullptr; // 导出成功
    QPushButton* Command7 = nullptr; // 导出失败

signals:
    // The books of the type are to be listed again (ClearBooks, ListBooks):
    // a location found nothing.
    void BooksWanted();
    // 打印完成 was clicked.
    void CompleteClicked();
    // 导出失败 was clicked.
    void ExportFailedClicked();

private: // event handlers
    void Text1_KeyPress(int& keyAscii);
    void Text1_Change();
    void Command9_Click();
    void Combo2_Click();
    void Command4_Click();
    void Command6_Click();

private:
    void 票据定位();
    void LoadNumbersToVerify();
    // The status line after the caption: the book and number of the ticket
    // located, nothing when none is.
    void ShowLocated();

    QString typeEntry_;     // the ticket type whose books are listed
    QString locatedNumber_; // the number of the last successful location
};
