// The ownership categories of CW车位设置: the colour legend of the top bar,
// the category picker of the edit panel and the category panel's list.
#include "facilities/Spaces.h"

#include <QComboBox>
#include <QLabel>

#include "facilities/SpaceStore.h"
#include "facilities/SpacesCategoryPanel.h"
#include "facilities/SpacesEditPanel.h"
#include "facilities/SpacesScreen.h"
#include "platform/Colours.h"
#include "platform/Controls.h"
#include "platform/Errors.h"
#include "shell/Connection.h"

using namespace SpacesScreen;

void CW车位设置::显示产权颜色()
{
    while (Label6.size() > 1)
        delete Label6.takeLast();
    QLabel* first = Label6[0];
    int a = 0;
    for (const SpaceStore::Category& c : SpaceStore::categories(DbConnection())) {
        ++a;
        auto* l = Ui::label(Picture9, Ui::indexed("Label6", a), c.name, SpaceMap::legendLeft(a), SpaceMap::LegendTop,
                            SpaceMap::LegendWidth, SpaceMap::LegendHeight);
        l->setFont(first->font());
        l->setFrameStyle(first->frameStyle());
        l->setAlignment(first->alignment());
        Colours::setBackColor(l, c.colour);
        l->show();
        Label6 << l;
    }
    // 退出 keeps to the right of the last category however many there are:
    // the screen is never narrower than that (the main window scrolls).
    const int legendEnd = SpaceMap::legendLeft(a) + SpaceMap::LegendWidth;
    setMinimumWidth(Twips::toPx(legendEnd + SpaceMap::LegendGap + 900 + 100));
}

void CW车位设置::LoadOwnershipCategories()
{
    Trap(
        [&] {
            const QList<SpaceStore::Category> categories = SpaceStore::categories(DbConnection());
            Picture8->ListCategories(categories);
            Picture3->List(categories);
        },
        ReportDescriptionInfo);
}

void CW车位设置::Label8_Click() { Picture3->Toggle(); }
