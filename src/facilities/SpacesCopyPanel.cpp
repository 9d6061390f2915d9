/*
 * Builds the copy panel and turns what is typed in it into the range and options that the screen's
 * copy uses. The panel copies nothing itself: 确定 emits CopyClicked, and the screen then reads
 * Range and Options. Open seeds the start box from the shown space number. Range leaves the checks
 * against the garage's capacity to Ownership::copyRange.
 */
#include "facilities/SpacesCopyPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "facilities/SpacesScreen.h"
#include "platform/Controls.h"
#include "platform/Panel.h"
#include "platform/VbRuntime.h"
#include "shell/SharedRoutines.h"

using namespace SpacesScreen;

SpaceCopyPanel::SpaceCopyPanel(QWidget* screen) : QFrame(screen)
{
    const double w = 3900, h = 2220;
    // The panel is centred on a 15360 by 9600 area: left (15360 - 3900) / 2 = 5730 and top (9600 -
    // 2220) / 2 = 3690. Open moves it next to its button anyway.
    const Ui::TitledPanel panel = Ui::makeTitledPanel(this, QStringLiteral("Picture5"), (15360 - w) / 2, (9600 - h) / 2, w, h,
                                                      QStringLiteral("车位产权复制"), Ui::indexed("Image2", 3));
    Image2_3 = panel.close;
    Ui::fieldLabel(this, QStringLiteral("起始车位"), 60, 420, 1020);
    Text9 = Ui::make<QLineEdit>(this, QStringLiteral("Text9"), {}, 1140, 420, 900, 300);
    Ui::fieldLabel(this, QStringLiteral("终止车位"), 2040, 420, 900);
    Text10 = Ui::make<QLineEdit>(this, QStringLiteral("Text10"), {}, 2940, 420, 900, 300);
    Check3 = Ui::make<QCheckBox>(this, QStringLiteral("Check3"), QStringLiteral("只复制产权类别"), 240, 870, 1800, 300);
    Check5 = Ui::make<QCheckBox>(this, QStringLiteral("Check5"), QStringLiteral("忽略已有类别"), 2040, 870, 1800, 300);
    Command14 = Ui::make<QPushButton>(this, QStringLiteral("Command14"), QStringLiteral("确定"), 720, 1470, 1080, 390);
    Command15 = Ui::make<QPushButton>(this, QStringLiteral("Command15"), kCancel, 2100, 1470, 1080, 390);

    connect(Command14, &QPushButton::clicked, this, &SpaceCopyPanel::CopyClicked);
    connect(Command15, &QPushButton::clicked, this, &SpaceCopyPanel::Close);
    connect(Image2_3, &QToolButton::clicked, this, &SpaceCopyPanel::Close);
    // Only the end box is filtered to digits. The start box accepts any key.
    OnKeyPress(Text10, [this](int& k) { Text10_KeyPress(k); });
}

void SpaceCopyPanel::Open(const QString& shownNumber, const QWidget* button)
{
    // The run starts after the shown space.
    Text9->setText(QString::number(Vb::Val(shownNumber) + 1, 'g', 15));
    Text10->clear();
    // The button's top-left corner is mapped into the screen's coordinates. The panel is then
    // centred on the button with its bottom edge on the button's top. For example, a 100 px button
    // and a 260 px panel place the panel 80 px to the button's left.
    const QPoint at = button->mapTo(parentWidget(), QPoint(0, 0));
    move(at.x() + (button->width() - width()) / 2, at.y() - height());
    show();
    raise();
}

void SpaceCopyPanel::Close()
{
    // Closed is emitted even if the panel was already hidden.
    hide();
    emit Closed();
}

Ownership::CopyRange SpaceCopyPanel::Range(int capacity) const
{
    return Ownership::copyRange(Text9->text(), Text10->text(), capacity);
}

Ownership::CopyOptions SpaceCopyPanel::Options() const
{
    Ownership::CopyOptions options;
    options.categoryOnly = Check3->isChecked();
    options.keepCategorised = Check5->isChecked();
    return options;
}

void SpaceCopyPanel::Text10_KeyPress(int& KeyAscii) { KeyAscii = DigitsOnlyKeyFilter(KeyAscii, Text10); }
