#include "support/TextsFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <gtest/gtest.h>

void ExpectTextsFit(QWidget* screen, const std::string& context)
{
    for (QLabel* l : screen->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->wordWrap() || !l->isVisibleTo(screen))
            continue;
        const int needed = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->frameWidth() + 2 * l->margin();
        EXPECT_LE(needed, l->width()) << context << " " << l->text().toStdString();
    }
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty() || b->objectName().startsWith("qt_") || !b->isVisibleTo(screen))
            continue;
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        const int needed = qobject_cast<QCheckBox*>(b) ? b->sizeHint().width()
                                                       : b->fontMetrics().horizontalAdvance(b->text()) + 2 * frame + icon;
        EXPECT_LE(needed, b->width()) << context << " " << b->text().toStdString();
    }
    for (QLineEdit* t : screen->findChildren<QLineEdit*>()) {
        if (t->text().isEmpty() || !t->isVisibleTo(screen) || t->objectName().startsWith("qt_"))
            continue;
        EXPECT_LE(t->fontMetrics().horizontalAdvance(t->text()) + 8, t->width()) << context << " " << t->text().toStdString();
    }
}
