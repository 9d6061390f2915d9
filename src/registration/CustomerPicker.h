#pragma once
// The customer picker of the registration window (the panel Picture9): the
// office's customers in a grid ordered by code or by name, a search box that
// completes a customer's name as it is typed, 确定 and 关闭. 确定 hands the
// chosen customer's code and name to the window through Chosen.
//
// The window opens it from its lookup button with Open(Picture3) and, on
// Chosen(code, name), writes name into Text1(2) and code into that box's Tag.
#include <QFrame>
#include <QList>
#include <array>

#include "registration/OwnerLookup.h"

class FlexGrid;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CustomerPicker : public QFrame {
    Q_OBJECT
public:
    // Hidden at first, placed at (left, top) twips of its parent.
    explicit CustomerPicker(QWidget* parent = nullptr, double left = 3000, double top = 1500);

    // Fills MSFlexGrid4 with every customer: sortIndex 1 by name, otherwise
    // by code. Throws AppError when the customers cannot be read.
    void LoadCustomerList(int sortIndex);
    // What the lookup button does: the list by code (whichever option is
    // chosen), the panel moved over the top left corner of over, shown and
    // brought to the front. Throws AppError when the list cannot be read.
    void Open(QWidget* over);

    // Option1(0) 按编号排序, Option1(1) 按名称排序.
    std::array<QRadioButton*, 2> Option1{};
    // The search box; its Tag (property "Tag") holds the code of the
    // customer last matched or clicked.
    QLineEdit* Text4 = nullptr;
    FlexGrid* MSFlexGrid4 = nullptr;
    QPushButton* Command24 = nullptr; // 确定
    QPushButton* Command25 = nullptr; // 关闭

signals:
    // 确定 found the customer named in the search box.
    void Chosen(const QString& code, const QString& name);

private: // event handlers
    void Option1_Click(int index);
    void Text4_Change();
    void MSFlexGrid4_Click();
    void Command24_Click();
    void Command25_Click();

private:
    // The customers of the grid's data rows, row r at r - 1.
    QList<OwnerLookup::Customer> customers_;
};
