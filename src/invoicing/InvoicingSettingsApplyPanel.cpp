/*
 * Lists the offices an apply can go to, several at a time, each entry keeping its office code in
 * Qt::UserRole. Chosen returns the codes of the selected entries in list order. 应用 is reported by
 * ApplyClicked, and both the close box and Close hide the panel and emit Closed.
 */
#include "invoicing/InvoicingSettingsApplyPanel.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/Controls.h"
#include "platform/Panel.h"

ApplyToOfficesPanel::ApplyToOfficesPanel(QWidget* screen) : QFrame(screen)
{
    Image1 = Ui::makeTitledPanel(this, QStringLiteral("Picture1"), 4500, 1200, 4800, 4680, QStringLiteral("应用到其他项目"),
                                 QStringLiteral("Image1"), Ui::PanelBorder::Raised, QStringLiteral("Label4"), 300)
                 .close;
    Ui::label(this, QStringLiteral("Label5"), QStringLiteral("请选择应用到的项目"), 150, 420, 4500);
    List1 = Ui::make<QListWidget>(this, QStringLiteral("List1"), {}, 150, 780, 4500, 3120);
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    Command4 = Ui::make<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("应用"), 3450, 4050, 1200, 420);

    connect(Command4, &QPushButton::clicked, this, &ApplyToOfficesPanel::ApplyClicked);
    connect(Image1, &CloseBox::clicked, this, &ApplyToOfficesPanel::Close);
}

void ApplyToOfficesPanel::ListOffices(const QList<std::pair<QString, QString>>& offices)
{
    // Refilled on each office choice, so earlier selections are dropped.
    List1->clear();
    for (const auto& [entry, code] : offices) {
        auto* item = new QListWidgetItem(entry, List1);
        item->setData(Qt::UserRole, code);
    }
}

QStringList ApplyToOfficesPanel::Chosen() const
{
    QStringList codes;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            codes << List1->item(i)->data(Qt::UserRole).toString();
    // Empty when nothing is selected, which the screen answers with a message.
    return codes;
}

void ApplyToOfficesPanel::Open()
{
    show();
    raise();
}

void ApplyToOfficesPanel::Close()
{
    hide();
    emit Closed();
}
