#pragma once
// The application's style: the platform's own, except that under the fusion
// style a caption it draws (a label's text, a frame's title, a button's or
// option's caption) is laid out once and kept. Painting a screen again then only
// places glyphs already shaped; what it shows does not change.
#include <QProxyStyle>

#include "platform/KeptLine.h"

class KeptTextStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over the given style (taken over), or the platform's default one.
    explicit KeptTextStyle(QStyle* base = nullptr);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

private:
    // Draws a one-line caption that fits its box from kept text; false for
    // any other, which the platform's style draws.
    bool drawKept(QPainter* painter, const QRect& rect, int flags, const QString& text) const;

    bool fusion_;
    KeptLines lines_;
};
