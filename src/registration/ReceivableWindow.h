#pragma once
// The receivable generation window: an office, an owner type and garages are
// chosen, the registrations or ownership periods of those garages that are
// still billable from the from-month are listed, and the ticked ones get
// their missing monthly receivables for the month range.
#include <QString>
#include <QList>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/Errors.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QStatusBar;
namespace Receivables {
class ReceivableWriter;
enum class PayerKind;
}

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII; handlers are connected as member-function pointers and lambdas.
class CW表单生成 : public ChildForm {
public:
    explicit CW表单生成(QWidget* parent = nullptr);
    void Form_Load() override;
    void Form_Activate() override;

    // Rebuilds the grid for the months, the owner type and the ticked garages.
    void 车库变更();

    // Whether grid row r is ticked.
    bool Ticked(int row) const;

    // ---- window surface ----
    std::array<QLabel*, 3> Label1{};       // 0 管理项目, 1 车主类型, 2 年月范围 (in Picture1)
    QComboBox* Combo1 = nullptr;           // offices
    QComboBox* Combo3 = nullptr;           // owner types
    QCheckBox* Check1 = nullptr;           // 选择全部车库
    QCheckBox* Check2 = nullptr;           // 选择全部车主
    QListWidget* List1 = nullptr;          // garages, a check box each
    FlexGrid* MSFlexGrid1 = nullptr;       // candidate payers
    QFrame* Picture1 = nullptr;
    std::array<QLineEdit*, 2> Text2{};     // from-month, to-month
    std::array<QProgressBar*, 2> ProgressBar1{};
    std::array<QPushButton*, 1> Command1{}; // 应收生成
    QPushButton* Command2 = nullptr;       // 退出
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 2> Image1{};       // hidden tick marks: 0 not ticked, 1 ticked

    // ---- window-level lists ----
    QStringList OfficeCodes;  // parallel to Combo1
    QStringList GarageCodes;  // parallel to List1

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private: // event handlers
    void Combo1_Click();
    void Combo3_Click();
    void List1_ItemCheck(QListWidgetItem* item);
    void Check1_Click();
    void Check2_Click();
    void MSFlexGrid1_Click();
    void Text2_GotFocus(int index);
    void Text2_KeyPress(int index, int& KeyAscii);
    void Command1_Click(int index);
    void Command2_Click();

private:
    void Layout();
    // Whether the month boxes allow a rebuild (else their message is shown);
    // a range typed backwards is exchanged.
    bool MonthsChecked();
    void RebuildGrid();
    // The rows of garage index (List1) added or removed as its tick now
    // says; false when the grid was not read for the window's choices as
    // they are now (a rebuild is wanted).
    bool AddOrRemoveGarage(int index);
    // Inserts the garage's candidates at grid row at; the rows inserted.
    int LoadGenerationCandidates(const QString& garage, int at);
    void WidenToRows(int first, int last);
    // Writes the missing receivables of the payer of a grid row; returns the
    // number of rows written (0 after an error, which it hands back in
    // failed for the caller to report once the rows before are committed).
    // The payer of the row, of the kind, over the months from..to.
    int GenerateReceivables(int row, Receivables::PayerKind kind, int from, int to, Receivables::ReceivableWriter& writer,
                            std::optional<AppError>& failed);
    // The run over the ticked payers of grid rows 1 to payers, with its
    // progress; the number of rows written.
    int GenerateTickedPayers(int payers);
    void SetTick(int row, bool ticked);
    QString OfficeCode() const;

    int ProgressMonth = 0; // the month a run last passed, shown by ProgressBar1(1)

    // What the grid's rows were read for: the owner type, the from-month,
    // the office, and each garage's row count in List1's order (-1: not
    // ticked), the rows following each other in that order.
    struct GridRows {
        QString kind;
        QString from;
        QString office;
        QList<int> rows;
    };
    std::optional<GridRows> Shown;
    // The starting widths of columns 0 to 8 in the grid's layout.
    std::array<int, 9> TitleWidths{};
};
