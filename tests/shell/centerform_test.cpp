/*
 * Tests CenterForm and CenterFormWithinArea, which place an MDI child form within the viewport of
 * its QMdiArea. open adds a ChildForm as a subwindow, sizes it, shows it, moves it away from its
 * default place, and then calls the placing function on the form, not on the subwindow.
 */
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ScreenRoutines.h"
#include "shell/ChildForm.h"

namespace {

class CenterFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(800, 600);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    QMdiSubWindow* open(QSize size, void (*place)(QWidget*) = CenterForm)
    {
        auto* form = new ChildForm;
        QMdiSubWindow* sub = area->addSubWindow(form);
        sub->resize(size);
        sub->show();
        // Moving the subwindow to (3, 7) first means the expected position can only come from the
        // placing call.
        sub->move(3, 7);
        place(form);
        return sub;
    }
    QMainWindow main;
    QMdiArea* area = nullptr;
};

TEST_F(CenterFormTest, PlacesTheFormInTheMiddleOfTheClientArea)
{
    const QSize client = area->viewport()->size();
    QMdiSubWindow* sub = open({301, 200});
    EXPECT_EQ(sub->pos(), QPoint((client.width() - 301) / 2, (client.height() - 200) / 2));
}

TEST_F(CenterFormTest, AFormWiderThanTheAreaGetsANegativeLeft)
{
    const QSize client = area->viewport()->size();
    QMdiSubWindow* sub = open({client.width() + 200, 100});
    // Centring gives (W - (W + 200)) / 2 = -100 for any viewport width W.
    EXPECT_EQ(sub->pos(), QPoint(-100, (client.height() - 100) / 2));
}

TEST_F(CenterFormTest, WithinTheAreaAFormLargerThanItOpensAtItsTopLeft)
{
    const QSize client = area->viewport()->size();
    // A form that fits is centred just as CenterForm centres it. On each axis where the form is
    // larger than the area, the position clamps to 0 independently.
    EXPECT_EQ(open({301, 200}, CenterFormWithinArea)->pos(), QPoint((client.width() - 301) / 2, (client.height() - 200) / 2));
    EXPECT_EQ(open({client.width() + 200, 100}, CenterFormWithinArea)->pos(), QPoint(0, (client.height() - 100) / 2));
    EXPECT_EQ(open({100, client.height() + 50}, CenterFormWithinArea)->pos(), QPoint((client.width() - 100) / 2, 0));
}

} // namespace
