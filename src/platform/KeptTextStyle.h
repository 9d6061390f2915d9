#pragma once
// The application's style: the platform's own, except that under the fusion
// style a caption it draws (a label's text, a frame's title, a button's or
// option's caption) on a device of a whole pixel ratio is laid out once and
// kept (KeptLines), and so are a frame's border picture and where its title
// goes. Painting a screen again then only places
// glyphs already shaped; what it shows does not change. The standard icons
// it is asked for (a child window's title bar and system menu ask for
// theirs each time one is made) are made once and shared.
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>

#include "platform/KeptLine.h"

class KeptTextStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over the given style (taken over), or the platform's default one.
    explicit KeptTextStyle(QStyle* base = nullptr);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // Draws a one-line caption that fits its box from kept text; false for
    // any other, which the platform's style draws.
    bool drawKept(QPainter* painter, const QRect& rect, int flags, const QString& text) const;

    bool fusion_;
    QPixmap frameBorder_;                  // the picture a frame's border is drawn from
    mutable QHash<QString, QRect> titles_; // where a frame's title and check box go, by frame
    mutable QHash<QString, QIcon> icons_;  // the standard icons made, by icon and what they are made for
};
