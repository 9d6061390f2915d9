// The program shows dates, numbers and calendars in Chinese whatever the
// machine's locale (the suite runs under C.UTF-8, as a fresh machine does).
#include <QCalendarWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "platform/ChineseLocale.h"
#include "platform/VbRuntime.h"

TEST(ChineseLocale, CalendarsAndShownDatesAreChinese)
{
    EXPECT_EQ(QLocale().name(), "zh_CN");
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2040, 3, 14));
    const auto* month = calendar.findChild<QToolButton*>("qt_calendar_monthbutton");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), "三月");
    const auto* days = calendar.findChild<QTableView*>("qt_calendar_calendarview");
    ASSERT_NE(days, nullptr);
    QStringList heads;
    for (int c = 1; c <= 7; ++c)
        heads << days->model()->data(days->model()->index(0, c)).toString();
    EXPECT_TRUE(heads.contains("周一") && heads.contains("周日")) << heads.join(' ').toStdString();
    // One short date form: the program's own and the locale's agree.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 14), QLocale::ShortFormat), "2026/12/14");
    EXPECT_EQ(Vb::ShortDate(QDate(2026, 12, 14)), "2026/12/14");
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), "1,234.50");
}

TEST(ChineseLocale, FileDialogListsTimesInChinese)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QDateTime changed(QDate(2026, 12, 14), QTime(9, 5));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(changed, QFileDevice::FileModificationTime));
    f.close();

    QFileDialog dialog(nullptr, "选择文件", dir.path());
    ChineseLocale::applyTo(dialog);
    dialog.setViewMode(QFileDialog::Detail);
    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    auto* files = qobject_cast<QFileSystemModel*>(details->model());
    ASSERT_NE(files, nullptr);
    QModelIndex name;
    QTRY_VERIFY((name = files->index(dir.filePath("a.txt"))).isValid() && files->lastModified(name).isValid());
    const QModelIndex time = name.siblingAtColumn(3);
    QStyleOptionViewItem option;
    option.initFrom(details);
    // What the detail view paints in the column of the last change: the
    // text its delegate puts in the option it draws from.
    auto* delegate = qobject_cast<QStyledItemDelegate*>(details->itemDelegateForIndex(time));
    ASSERT_NE(delegate, nullptr);
    class Probe : public QStyledItemDelegate {
    public:
        static QString text(QStyledItemDelegate* d, QStyleOptionViewItem o, const QModelIndex& i)
        {
            (d->*(&Probe::initStyleOption))(&o, i);
            return o.text;
        }
    };
    EXPECT_EQ(Probe::text(delegate, option, time), "2026/12/14 09:05");
    // The time column is as wide as its texts, never cut.
    EXPECT_EQ(details->header()->sectionResizeMode(3), QHeaderView::ResizeToContents);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
}
