#pragma once
// What the discount screens share: the field captions, and what the request
// and approval screens both show of a request: its title, the ten boxes of
// the space and its fee (Text4), the attachment grid (MSFlexGrid3) and the
// trees that scroll sideways. Each screen places them at its own twips.
#include <QString>
#include <array>

#include "discounts/DiscountStore.h"
#include "platform/Controls.h"

class FlexGrid;
class QLabel;
class QLineEdit;
class QSqlDatabase;
class QTreeWidget;
class QWidget;

namespace DiscountForms {

using FeeBoxes = std::array<QLineEdit*, 10>;

// A caption right-aligned before its box.
using Ui::fieldLabel;
// The request's title line (Label2): centred, bold, a fifth larger.
QLabel* titleLabel(QWidget* parent, double left, double top, double width);
// Shows text in the title line, whole: at the title's size when it fits the
// line, else at the largest smaller size that holds it (a long owner's name);
// below the screen's own size the title may take two lines.
void showTitle(QLabel* title, const QString& text);
// A tree whose long node texts scroll sideways instead of being cut short.
// Its nodes are one line each beside a small icon, so its rows are as high
// as the first, and its column, sized to the nodes in sight, keeps the room
// of the widest node that fitToNodes found: a list of a thousand requests
// is not measured node by node at every change.
void scrollSideways(QTreeWidget* tree);
// The tree's column as wide as its widest node; call once the tree is filled.
void fitToNodes(QTreeWidget* tree);

// Where the fee boxes stand: the captions and boxes of the left column
// (la, lw, ba, bw) and of the right one (lb, lbw, bb, bbw), the tops of the
// six rows, and the width kept free right of the fee-item box (for its
// drop-down button).
struct FeeLayout {
    double la, lw, ba, bw, lb, lbw, bb, bbw;
    std::array<double, 6> rows;
    double itemGap = 0;
};
// Builds Text4(0..9) with their captions; every box is read-only but the
// discounted amount (8). Returns the "%" after the percent box.
QLabel* buildFeeBoxes(QWidget* parent, FeeBoxes& boxes, const FeeLayout& at);
// The request's space, owner and fee in Text4(0..9).
void showFeeBoxes(const FeeBoxes& boxes, const QSqlDatabase& db, const DiscountStore::Request& r);

// The attachment grid: 序 | 附件 | 浏览 | the hidden stored id.
FlexGrid* attachmentGrid(QWidget* parent, double left, double top, double width, double height, double nameWidth);
// Back to its header row.
void clearAttachments(FlexGrid* grid);
// One row: the file (a stored name or a local path) and its stored id (empty
// while only on this desk).
void addAttachment(FlexGrid* grid, const QString& text, const QString& id);
// The request's stored attachments, in place of the rows shown.
void showAttachments(FlexGrid* grid, const QSqlDatabase& db, const QString& number);
// A click: 浏览 opens the row's file; the whole row is selected.
void clickAttachment(FlexGrid* grid);
// Opens the current row's file; a failure is told in a message box.
void openAttachment(FlexGrid* grid);

} // namespace DiscountForms
