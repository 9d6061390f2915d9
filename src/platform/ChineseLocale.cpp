#include "platform/ChineseLocale.h"

#include <QAbstractProxyModel>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace ChineseLocale {
namespace {

// The file system model's column of the last change.
constexpr int kModifiedColumn = 3;

class FileTimeDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != kModifiedColumn)
            return;
        QModelIndex source = index;
        const QAbstractItemModel* model = index.model();
        while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model)) {
            source = proxy->mapToSource(source);
            model = proxy->sourceModel();
        }
        if (const auto* files = qobject_cast<const QFileSystemModel*>(model))
            option->text = locale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
};

} // namespace

QLocale locale() { return QLocale(QLocale::Chinese, QLocale::China); }

void install() { QLocale::setDefault(locale()); }

void applyTo(QFileDialog& dialog)
{
    // Qt's own dialog, the same on every desktop: its texts come from Qt's
    // Chinese translation, its dates from here.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    details->setItemDelegate(new FileTimeDelegate(details));
    // Size, type and time are shown whole; the name takes what is left.
    for (int column = 1; column < details->header()->count(); ++column)
        details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace ChineseLocale
