/*
 * Builds the directory panel's rows of label, path box and "…" button, and moves paths between an
 * InterfaceDirs::Dirs and those boxes. Open fills the boxes in row order and brings the panel to
 * the front, and Dirs reads them back in the same order. Clicks on "…" and 保存 are passed on as
 * signals, the "…" carrying its row. The close box only hides the panel.
 */
#include "invoicing/InvoicingSettingsDirsPanel.h"

#include <QLineEdit>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/Panel.h"

InterfaceDirsPanel::InterfaceDirsPanel(QWidget* screen) : QFrame(screen)
{
    Image2 = Ui::makeTitledPanel(this, QStringLiteral("Picture2"), 2100, 1200, 9600, 3720, QStringLiteral("接口文件目录设置"),
                                 QStringLiteral("Image2"), Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 3), 300)
                 .close;
    // The index given to Ui::indexed for each row's label, by row: row 3's label is Label1(13).
    const int labelIndex[] = {4, 5, 6, 13};
    for (int i = 0; i < InterfaceDirs::Count; ++i) {
        // Rows start at 540 and are 600 apart, so row 2's top is 540 + 2 * 600 = 1740. The label
        // sits 30 lower to line up with its box.
        const double top = 540 + i * 600;
        Ui::fieldLabel(this, Ui::indexed(QStringLiteral("Label1"), labelIndex[i]), InterfaceDirs::label(i), 150, top + 30, 1500);
        Text2[i] = Ui::make<QLineEdit>(this, Ui::indexed(QStringLiteral("Text2"), i), {}, 1740, top, 6960, 360);
        Command6[i] = Ui::make<QPushButton>(this, Ui::indexed(QStringLiteral("Command6"), i), QStringLiteral("…"), 8760, top,
                                            600, 360);
    }
    Command5 = Ui::make<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("保存"), 8160, 3000, 1200, 420);

    for (int i = 0; i < InterfaceDirs::Count; ++i)
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { emit ChooseClicked(i); });
    connect(Command5, &QPushButton::clicked, this, &InterfaceDirsPanel::SaveClicked);
    // The close box only hides the panel; nothing is read or signalled.
    connect(Image2, &CloseBox::clicked, this, &QWidget::hide);
}

void InterfaceDirsPanel::Open(const InterfaceDirs::Dirs& dirs)
{
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        Text2[i]->setText(dirs[i]);
    show();
    raise();
}

InterfaceDirs::Dirs InterfaceDirsPanel::Dirs() const
{
    InterfaceDirs::Dirs dirs;
    for (int i = 0; i < InterfaceDirs::Count; ++i)
        dirs[i] = Text2[i]->text();
    return dirs;
}
