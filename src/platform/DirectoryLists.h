#pragma once
// The drive list and the directory list of a directory chooser. On this
// system the mount points stand in for the drives.
//
// DirList shows the folders from the root down to the current path (each a
// step further in), then the folders inside the current path. A double
// click on an entry makes it the current path; a single click only selects
// it. Every change of the current path raises pathChanged().
#include <QComboBox>
#include <QListWidget>
#include <QString>

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    // The mount point chosen.
    QString drive() const;
    // Chooses the mount point that holds path (the longest that does).
    void setDriveOf(const QString& path);
};

class DirList : public QListWidget {
    Q_OBJECT
public:
    explicit DirList(QWidget* parent = nullptr);

    QString path() const { return path_; }
    // Moves to path (an existing directory) and lists it.
    void setPath(const QString& path);
    // Lists the current path again (a folder made or renamed meanwhile).
    void refresh();
    // The number of folders listed inside the current path.
    int listCount() const { return count() - ancestors_; }
    // Selects the folder of that name inside the current path; false when
    // it is not listed.
    bool selectChild(const QString& name);
    // The full path of an entry.
    static QString pathOf(const QListWidgetItem* item);

signals:
    void pathChanged();

private:
    QString path_;
    int ancestors_ = 0;
};
