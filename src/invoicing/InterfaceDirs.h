#pragma once
// The four interface directories of an office (export, write-back, backup,
// manual export), kept in a small text file in the program folder: one
// directory per line, GBK, each line ended by CR LF. The file is named after
// the office code ("01.Cfg"), so two offices never share it; a file under
// the office name's first word (the older name, which offices sharing that
// word shared) is taken over once, when the office has no file of its own.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace InterfaceDirs {

constexpr int Count = 4;
using Dirs = std::array<QString, Count>;
// The most of an office's file that is read; a larger one names nothing.
inline constexpr qint64 MaxFileBytes = 64 * 1024;

// The labels of the four rows, in file order.
QString label(int row);

// "<code>.Cfg"; "" when the code cannot name a file of the folder (empty,
// "." or "..", or holding a path separator).
QString fileName(const QString& officeCode);
// "<first word of the office name>.Cfg", the older name; "" as above.
QString legacyFileName(const QString& officeName);

// The file's bytes: the four paths, GBK, each line ended by CR LF.
QByteArray encode(const Dirs& dirs);
// The first field of each line (a comma ends it), up to four lines.
Dirs decode(const QByteArray& bytes);

// The office's directories from folder; four empty texts when it has no file.
// A file of the older name is copied to the office's own name first.
Dirs read(const QString& folder, const QString& officeCode, const QString& officeName);

// Writes the office's file whole (atomically); "" on success, else why not.
QString write(const QString& folder, const QString& officeCode, const Dirs& dirs);

// The chooser's check of the path chosen for row: the first three rows
// must differ from one another; "" when it may be taken.
QString chooserRefusal(int row, const QString& path, const Dirs& dirs);

// The check before the file is written; "" when it may be. Every directory
// is a full path that the file can hold (no comma or line break, GBK) and is
// neither the program's folder nor the database's; the first three differ.
QString check(const Dirs& dirs, const QString& programFolder, const QString& dataFolder);

// The check before every export of the directories it uses (the file may
// have been written by other hands since it was saved): the interface and
// write-back directories for a batch export, the manual one for a manual
// export; none may be the program's folder or the database's, and the two
// of a batch export differ. "" when they may be used.
QString exportRefusal(const Dirs& dirs, bool manual, const QString& programFolder, const QString& dataFolder);

// Creates every directory that does not exist yet (parents included); one
// that cannot be made is left out. Returns the ones that could not be made.
QStringList createMissing(const Dirs& dirs);

// The new folder the chooser makes under parent: "新建文件夹", or while that
// exists "新建文件夹1", "新建文件夹2", … (the first that does not exist).
QString newFolderName(const QString& parent, const std::function<bool(const QString& path)>& exists);

} // namespace InterfaceDirs
