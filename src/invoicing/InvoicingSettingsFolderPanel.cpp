/*
 * Runs the folder chooser. The drive list sets the directory list's path, each path change is
 * echoed into the read-only Text3, and 确定 is passed to the screen. Toggle flips the visibility,
 * moves the lists to the row's directory when it exists, and keeps the row as the panel's tag for
 * Row. 新建文件夹 makes a folder under a proposed name and lays Text4 over its list entry; Enter in
 * Text4 renames it. newFolder_ carries the made folder's path between those two steps.
 */
#include "invoicing/InvoicingSettingsFolderPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "invoicing/InterfaceDirs.h"
#include "platform/Controls.h"
#include "platform/DirectoryLists.h"
#include "platform/MsgBox.h"
#include "platform/Panel.h"
#include "platform/ScreenRoutines.h"

namespace {

// The key code compared in Text4_KeyPress; 13 is the carriage return sent by Enter.
constexpr int kEnter = 13;

} // namespace

FolderChooserPanel::FolderChooserPanel(QWidget* screen) : QFrame(screen)
{
    const Ui::TitledPanel panel = Ui::makeTitledPanel(this, QStringLiteral("Picture3"), 3900, 1500, 5880, 5700,
                                                      QStringLiteral("接口文件目录设置"), QStringLiteral("Image3"),
                                                      Ui::PanelBorder::Raised, Ui::indexed(QStringLiteral("Label1"), 7), 300);
    Image3 = panel.close;
    Label1_7 = panel.title;
    Drive1 = Ui::make<DriveList>(this, QStringLiteral("Drive1"), {}, 150, 420, 5580, 360);
    Dir1 = Ui::make<DirList>(this, QStringLiteral("Dir1"), {}, 150, 870, 5580, 3480);
    Text3 = Ui::make<QLineEdit>(this, QStringLiteral("Text3"), {}, 150, 4440, 5580, 360);
    Text3->setReadOnly(true);
    Text4 = Ui::make<QLineEdit>(this, QStringLiteral("Text4"), {}, 0, 0, 3000, 330);
    Text4->hide();
    Command9 = Ui::make<QPushButton>(this, QStringLiteral("Command9"), QStringLiteral("新建文件夹"), 150, 5010, 1560, 420);
    Command7 = Ui::make<QPushButton>(this, QStringLiteral("Command7"), QStringLiteral("确定"), 3090, 5010, 1200, 420);
    Command8 = Ui::make<QPushButton>(this, QStringLiteral("Command8"), QStringLiteral("取消"), 4530, 5010, 1200, 420);

    connect(Drive1, &QComboBox::currentIndexChanged, this, &FolderChooserPanel::Drive1_Change);
    connect(Dir1, &DirList::pathChanged, this, &FolderChooserPanel::Dir1_Change);
    connect(Command9, &QPushButton::clicked, this, &FolderChooserPanel::Command9_Click);
    // The handler gets the key code by reference and sets it to 0 once it has handled Enter.
    OnKeyPress(Text4, [this](int& k) { Text4_KeyPress(k); });
    connect(Command7, &QPushButton::clicked, this, &FolderChooserPanel::ChooseClicked);
    // 取消 goes through Close, so the name box is hidden too; the close box hides only the panel.
    connect(Command8, &QPushButton::clicked, this, &FolderChooserPanel::Close);
    connect(Image3, &CloseBox::clicked, this, &QWidget::hide);
}

void FolderChooserPanel::Toggle(int row, const QString& caption, const QString& current)
{
    Label1_7->setText(caption);
    // The steps below run on hiding as well, so the caption, lists and tag are set either way.
    setVisible(!isVisible());
    raise();
    Text4->hide();
    // Only an existing directory moves the lists. For an empty or missing path they stay where
    // they were, and they are seeded from the current drive only when Dir1 has no path yet.
    if (!current.isEmpty() && QFileInfo(current).isDir()) {
        {
            // Blocking Drive1 keeps Drive1_Change from moving Dir1 to the drive's path before
            // setPath puts it on current.
            const QSignalBlocker block(Drive1);
            Drive1->setDriveOf(current);
        }
        Dir1->setPath(current);
    } else if (Dir1->path().isEmpty()) {
        Drive1_Change();
    }
    Text3->setText(Dir1->path());
    // The row is kept as tag text; Row turns it back with toInt, which gives 0 for text that is no
    // number.
    Ui::setTag(this, QString::number(row));
}

void FolderChooserPanel::Close()
{
    hide();
    Text4->hide();
}

int FolderChooserPanel::Row() const { return Ui::tag(this).toInt(); }

void FolderChooserPanel::Drive1_Change()
{
    Dir1->setPath(Drive1->drive());
    Text3->setText(Dir1->path());
}

void FolderChooserPanel::Dir1_Change()
{
    Text3->setText(Dir1->path());
    Text4->hide();
}

void FolderChooserPanel::Command9_Click()
{
    // The folder is made in the path Text3 shows, which follows Dir1; nothing is made when that
    // path is empty or no directory.
    const QString parent = Text3->text();
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        return;
    // The proposed name comes from InterfaceDirs::newFolderName, which is given the parent and a
    // test for whether a path is a directory.
    const QString name = InterfaceDirs::newFolderName(parent, [](const QString& p) { return QFileInfo(p).isDir(); });
    // When mkdir fails, the message names the parent and nothing else changes.
    if (!QDir(parent).mkdir(name)) {
        MsgBox::show(QStringLiteral("不能在[%1]中新建文件夹").arg(parent));
        return;
    }
    // The full path is kept for the rename on Enter.
    newFolder_ = QDir(parent).filePath(name);
    // The list is refreshed first so the new entry can be selected.
    Dir1->refresh();
    Dir1->selectChild(name);
    // The name box over the new entry, the proposed name selected.
    QListWidgetItem* item = Dir1->currentItem();
    // With no current item the rectangle is empty, and the box goes to the viewport's top left.
    QRect r = item ? Dir1->visualItemRect(item) : QRect();
    const QPoint topLeft = Dir1->viewport()->mapTo(this, r.topLeft());
    // The width runs from the entry's left edge to the viewport's right edge, at least 120: left
    // 20 in a 300-wide viewport gives 280. The height is the entry's plus 4, at least 22.
    Text4->setGeometry(topLeft.x(), topLeft.y(), qMax(120, Dir1->viewport()->width() - r.left()), qMax(r.height() + 4, 22));
    Text4->setText(name);
    Text4->show();
    Text4->raise();
    // The proposed name is selected, so typing replaces it.
    Text4->selectAll();
    Text4->setFocus();
}

void FolderChooserPanel::Text4_KeyPress(int& keyAscii)
{
    if (keyAscii != kEnter)
        return;
    // Enter is consumed by setting the key to 0; other keys pass unchanged.
    keyAscii = 0;
    const QString name = Text4->text().trimmed();
    // The name the folder was made with; it is selected again when no rename happens.
    QString final = QFileInfo(newFolder_).fileName();
    // A name that is empty, taken or no plain folder name keeps the folder as it was made.
    const bool plain = !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                       !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    // A rename is tried only when a folder was made and the typed name differs. "a/b", "..", or
    // blanks alone keep the folder as it was made.
    if (plain && !newFolder_.isEmpty() && name != final) {
        const QString target = QDir(Dir1->path()).filePath(name);
        // An existing target is never replaced, and a failed rename keeps the made name.
        if (!QFileInfo::exists(target) && QDir().rename(newFolder_, target))
            final = name;
    }
    // Cleared so a later Enter cannot rename the same folder again.
    newFolder_.clear();
    Dir1->refresh();
    Dir1->selectChild(final);
    Text4->hide();
}
