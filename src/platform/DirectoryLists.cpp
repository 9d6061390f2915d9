/*
 * Fills a combo box with the readable mount points and a single-selection list with the current
 * directory's ancestors, followed by its subfolders. Each directory entry keeps its full path in
 * Qt::UserRole; pathOf reads it back. setPath checks and stores the new path, then calls refresh,
 * which rebuilds the list and records in ancestors_ how many rows are ancestor steps. selectChild
 * and listCount rely on that count to skip those rows.
 */
#include "platform/DirectoryLists.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/TreeIcons.h"

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    QStringList roots;
    // Only volumes that are valid, ready and have a readable root are offered.
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady() && QFileInfo(s.rootPath()).isReadable())
            roots << s.rootPath();
    roots.removeDuplicates();
    roots.sort();
    // Sorting already puts "/" ahead of any other absolute path, so the filesystem root is added
    // at the front only when no listed mount has it.
    if (!roots.contains(QDir::rootPath()))
        roots.prepend(QDir::rootPath());
    addItems(roots);
}

QString DriveList::drive() const { return currentText(); }

// Picks the longest root that equals the path or prefixes it at a separator. With "/" and "/home"
// listed, "/home/a" picks "/home", while "/homework" picks only "/". When no root holds the path,
// the selection is left unchanged.
void DriveList::setDriveOf(const QString& path)
{
    const QString p = QDir::cleanPath(path);
    int best = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        const bool holds = p == root || p.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && (best < 0 || root.size() > itemText(best).size()))
            best = i;
    }
    if (best >= 0)
        setCurrentIndex(best);
}

DirList::DirList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { setPath(pathOf(item)); });
}

QString DirList::pathOf(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toString() : QString(); }

void DirList::setPath(const QString& path)
{
    const QString p = QDir::cleanPath(QDir(path).absolutePath());
    // A path that is not an existing directory is ignored, and the current path is kept.
    if (!QFileInfo(p).isDir())
        return;
    const bool changed = p != path_;
    path_ = p;
    // The list is rebuilt even when the path is unchanged, but pathChanged is emitted only on a
    // real change.
    refresh();
    if (changed)
        emit pathChanged();
}

void DirList::refresh()
{
    clear();
    const QIcon& open = TreeIcons::open();
    const QIcon& closed = TreeIcons::closed();
    // The steps from the root down to the current path.
    QStringList steps;
    // Climbs to the root and prepends each level. For "/usr/lib" the steps are "/", "/usr" and
    // "/usr/lib", indented by 0, 2 and 4 spaces, and its subfolders are indented by 6.
    for (QDir d(path_);; ) {
        steps.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    for (int i = 0; i < steps.size(); ++i) {
        const QString name = i == 0 ? steps[i] : QFileInfo(steps[i]).fileName();
        auto* item = new QListWidgetItem(open, QString(i * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, steps[i]);
    }
    ancestors_ = int(steps.size());
    const QString indent(steps.size() * 2, QLatin1Char(' '));
    const QFileInfoList children = QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& c : children) {
        auto* item = new QListWidgetItem(closed, indent + c.fileName(), this);
        item->setData(Qt::UserRole, c.absoluteFilePath());
    }
    // The row of the current path, which is the last ancestor step, becomes the selected row.
    if (ancestors_ > 0)
        setCurrentRow(ancestors_ - 1);
}

bool DirList::selectChild(const QString& name)
{
    const QString want = QDir(path_).filePath(name);
    // The search starts after the ancestor rows and compares full paths, so an ancestor with the
    // same name never matches.
    for (int i = ancestors_; i < count(); ++i)
        if (pathOf(item(i)) == want) {
            setCurrentRow(i);
            scrollToItem(item(i));
            return true;
        }
    return false;
}
