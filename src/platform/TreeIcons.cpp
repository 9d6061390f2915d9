#include "platform/TreeIcons.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace TreeIcons {
namespace {

struct Icons {
    QPointer<QStyle> style;
    QIcon file, folder, open, closed, discarded, accept, reject, dropDown, details, contents, close;
};

const Icons& icons()
{
    // Kept to the end of the process: icons outlive no application object.
    static auto* made = new Icons;
    QStyle* style = QApplication::style();
    if (made->style != style) {
        made->style = style;
        made->file = style->standardIcon(QStyle::SP_FileIcon);
        made->folder = style->standardIcon(QStyle::SP_DirIcon);
        made->open = style->standardIcon(QStyle::SP_DirOpenIcon);
        made->closed = style->standardIcon(QStyle::SP_DirClosedIcon);
        made->discarded = style->standardIcon(QStyle::SP_DialogDiscardButton);
        made->accept = style->standardIcon(QStyle::SP_DialogApplyButton);
        made->reject = style->standardIcon(QStyle::SP_DialogCancelButton);
        made->dropDown = style->standardIcon(QStyle::SP_ArrowDown);
        made->details = style->standardIcon(QStyle::SP_FileDialogDetailedView);
        made->contents = style->standardIcon(QStyle::SP_FileDialogContentsView);
        made->close = style->standardIcon(QStyle::SP_TitleBarCloseButton);
    }
    return *made;
}

} // namespace

const QIcon& file() { return icons().file; }
const QIcon& folder() { return icons().folder; }
const QIcon& open() { return icons().open; }
const QIcon& closed() { return icons().closed; }
const QIcon& discarded() { return icons().discarded; }
const QIcon& accept() { return icons().accept; }
const QIcon& reject() { return icons().reject; }
const QIcon& dropDown() { return icons().dropDown; }
const QIcon& details() { return icons().details; }
const QIcon& contents() { return icons().contents; }
const QIcon& close() { return icons().close; }

} // namespace TreeIcons
