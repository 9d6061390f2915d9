#pragma once
// The category panel "车位产权类别设置" of the space screen: the ownership
// categories in a grid, and an editor to add, change and delete them. The
// screen lists the categories on it and is told when they changed.
//
// Grid MSFlexGrid2: "序", "类别", "颜色" (the category's colour as the cell's
// background), "显示" ("是"/"否") and a hidden column with the category's ID.
#include <QFrame>
#include <QList>
#include <array>
#include <optional>

#include "facilities/SpaceStore.h"
#include "platform/Panel.h"

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class SpaceCategoryPanel : public QFrame {
    Q_OBJECT
public:
    // Built hidden, under the top bar of the screen.
    explicit SpaceCategoryPanel(QWidget* screen);

    // Shows the panel when hidden and hides it when shown, out of add mode.
    void Toggle();
    // Lists the categories in the grid, the last one selected.
    void List(const QList<SpaceStore::Category>& categories);

    CloseBox* Image2_1 = nullptr;     // "Image2(1)": close box
    FlexGrid* MSFlexGrid2 = nullptr;
    QLineEdit* Text3 = nullptr;       // 类别
    QGroupBox* Frame1 = nullptr;      // 颜色选择
    std::array<QRadioButton*, 7> Option1{};
    QCheckBox* Check2 = nullptr;      // 显示
    QPushButton* Command3 = nullptr;  // 新增 / 取消新增
    QPushButton* Command4 = nullptr;  // 保存
    QPushButton* Command5 = nullptr;  // 删除

signals:
    // A category was added, changed or deleted: the screen lists them again.
    void CategoriesChanged();

private: // event handlers
    void MSFlexGrid2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

private:
    void ClearEditor();
    void ShowRow();
    // The ID of the grid's selected row; none on the title row.
    std::optional<qint64> ChosenId() const;
    // Writes the editor's category (a new one in add mode); false when a
    // message refused it or no row is chosen.
    bool SaveEditor();
};
