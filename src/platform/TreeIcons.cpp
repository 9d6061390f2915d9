#include "platform/TreeIcons.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

namespace TreeIcons {
namespace {

struct Icons {
    QPointer<QStyle> style;
    QIcon file, folder, open, closed, discarded;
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
    }
    return *made;
}

} // namespace

const QIcon& file() { return icons().file; }
const QIcon& folder() { return icons().folder; }
const QIcon& open() { return icons().open; }
const QIcon& closed() { return icons().closed; }
const QIcon& discarded() { return icons().discarded; }

} // namespace TreeIcons
