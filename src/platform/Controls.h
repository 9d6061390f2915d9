#pragma once
// One way to build a screen: every named control is created, named (its
// objectName is the name the system gives it, a control array's index in
// brackets: "Command1(2)"), captioned and placed in twips by these helpers.
//
//   Command1[i] = Ui::make<QPushButton>(this, Ui::indexed("Command1", i), kCaption, left, top, width, height);
//   Text1 = Ui::make<QLineEdit>(this, "Text1", {}, 1140, 660, 1800, 300);
//   Ui::label(this, "Label3", "车库编号", 120, 660, 960, 300);
//   Ui::fieldLabel(Picture8, "车位编号", 60, 420, 1380);       // right-aligned before its box
//   Text7 = Ui::readOnlyBox(Frame2, "Text7", 1380, 4380, 2100);
//   DTPicker1 = Ui::datePicker(Picture2, "DTPicker1", 1200, 4080, 1600);
//   Command3 = Ui::iconButton(this, "Command3", 4740, 1020, 330, 300, TreeIcons::dropDown());
//
// A caption is set with setText where the control has one (labels, buttons,
// check and option boxes, line edits), as the window title of a frame
// (QGroupBox), and ignored otherwise. A tree's column is as wide as its
// widest node shown, so a long node scrolls sideways instead of being cut;
// its nodes are drawn from kept text (ItemText).
#include <QAbstractButton>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTreeView>
#include <QWidget>
#include <type_traits>

#include "platform/ItemText.h"
#include "platform/Twips.h"

namespace Ui {

// "Name(i)": the objectName of element i of a control array.
inline QString indexed(const QString& name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

template <class W>
W* make(QWidget* parent, const QString& name, const QString& caption, double left, double top, double width,
        double height)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W> ||
                  std::is_base_of_v<QLineEdit, W>) {
        if (!caption.isEmpty())
            w->setText(caption);
    } else if constexpr (std::is_base_of_v<QGroupBox, W>) {
        w->setTitle(caption);
    } else if constexpr (std::is_base_of_v<QTreeView, W>) {
        w->header()->setStretchLastSection(false);
        w->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        drawFromKeptText(w);
    }
    Twips::place(w, left, top, width, height);
    return w;
}

// The Tag of a control: a text the screen keeps on it (the dynamic property
// "Tag"), "" until set.
inline QString tag(const QObject* o) { return o->property("Tag").toString(); }
inline void setTag(QObject* o, const QString& value) { o->setProperty("Tag", value); }

// A label; names may be empty for the labels the system leaves unnamed.
inline QLabel* label(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                     double width, double height = 300)
{
    return make<QLabel>(parent, name, caption, left, top, width, height);
}

// The caption before a box: right-aligned, centred in its height; unnamed,
// or named where the form names it.
inline QLabel* fieldLabel(QWidget* parent, const QString& name, const QString& caption, double left, double top,
                          double width, double height = 300)
{
    QLabel* l = label(parent, name, caption, left, top, width, height);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
inline QLabel* fieldLabel(QWidget* parent, const QString& caption, double left, double top, double width,
                          double height = 300)
{
    return fieldLabel(parent, QString(), caption, left, top, width, height);
}

// A text box the operator reads but does not type into.
inline QLineEdit* readOnlyBox(QWidget* parent, const QString& name, double left, double top, double width,
                              double height = 300)
{
    auto* t = make<QLineEdit>(parent, name, {}, left, top, width, height);
    t->setReadOnly(true);
    return t;
}

// A date box with its drop-down calendar, showing "yyyy-MM-dd".
inline QDateEdit* datePicker(QWidget* parent, const QString& name, double left, double top, double width,
                             double height = 300)
{
    auto* d = make<QDateEdit>(parent, name, {}, left, top, width, height);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

// A button that shows an icon (one of TreeIcons), with or without a caption
// beside it.
inline QPushButton* iconButton(QWidget* parent, const QString& name, double left, double top, double width,
                               double height, const QIcon& icon, const QString& caption = {})
{
    auto* b = make<QPushButton>(parent, name, caption, left, top, width, height);
    b->setIcon(icon);
    return b;
}

} // namespace Ui
