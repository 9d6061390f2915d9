#pragma once
// 外部请求核对: the one book of open requests of an office (RequestBook.h),
// every party's, filtered by nothing; the chosen line's question with its
// findings as buttons, each written by the host.
#include <QList>
#include <array>

#include "requests/RequestBook.h"
#include "shell/ChildForm.h"

class FlexGrid;
class QComboBox;
class QLabel;
class QPushButton;

// No Q_OBJECT: the meta-object compiler cannot read a class name outside
// ASCII. The handlers are plain member functions connected by pointer.
class frm外部请求核对 : public ChildForm {
public:
    explicit frm外部请求核对(QWidget* parent = nullptr);

    void Form_Load() override;
    // The book opened from its menu (or brought to the front) on request
    // `id`: false when there is no main window or the book does not list it.
    static bool OpenOn(qint64 id);
    // The line of request `id` chosen, its office shown (opened from a
    // month that request holds); false when the book does not list it.
    bool ShowRequest(qint64 id);

    QComboBox* Combo1 = nullptr;           // 管理处
    QPushButton* Command2 = nullptr;       // 刷新
    FlexGrid* MSFlexGrid1 = nullptr;       // the book
    QLabel* Label1 = nullptr;              // the chosen line's question
    std::array<QPushButton*, 3> Command1{}; // its findings

    // The lines shown, in the grid's order (row i + 1).
    const QList<OutsideRequests::BookLine>& lines() const { return lines_; }

private: // event handlers
    void Combo1_Click();
    void Command1_Click(int index);
    void Command2_Click();
    void MSFlexGrid1_Click();

private:
    void FillBook();
    void ShowChosen();
    const OutsideRequests::BookLine* Chosen() const;

    QList<OutsideRequests::BookLine> lines_;
};
