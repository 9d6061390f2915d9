#include "discounts/DiscountForms.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTreeWidget>

#include "discounts/AttachmentFiles.h"
#include "platform/Controls.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/TreeFit.h"
#include "shell/Connection.h"

namespace DiscountForms {

namespace {
// The title line's own size, kept on the label: showTitle shrinks from it.
const char* const TitleSize = "titlePointSize";
const char* const BaseSize = "basePointSize";
constexpr double SmallestTitleSize = 6;
} // namespace

QLabel* titleLabel(QWidget* parent, double left, double top, double width)
{
    QLabel* l = Ui::label(parent, QStringLiteral("Label2"), {}, left, top, width, 420);
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setProperty(BaseSize, f.pointSizeF());
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setProperty(TitleSize, f.pointSizeF());
    l->setFont(f);
    return l;
}

void showTitle(QLabel* l, const QString& text)
{
    const QRect room = l->contentsRect();
    const double base = l->property(BaseSize).toDouble();
    QFont f = l->font();
    for (double size = l->property(TitleSize).toDouble();; size -= 0.5) {
        f.setPointSizeF(size);
        const QFontMetrics fm(f);
        const bool oneLine = fm.horizontalAdvance(text) <= room.width();
        const bool twoLines =
            !oneLine && size <= base &&
            fm.boundingRect(QRect(0, 0, room.width(), 10 * room.height()), Qt::TextWordWrap, text).height() <= room.height();
        if (oneLine || twoLines || size <= SmallestTitleSize) {
            l->setWordWrap(!oneLine);
            l->setFont(f);
            l->setText(text);
            return;
        }
    }
}

void scrollSideways(QTreeWidget* tree)
{
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setTextElideMode(Qt::ElideNone);
    tree->setUniformRowHeights(true);
    tree->header()->setResizeContentsPrecision(0);
}

void fitToNodes(QTreeWidget* tree) { TreeFit::fitNodes(tree); }

QLabel* buildFeeBoxes(QWidget* parent, FeeBoxes& boxes, const FeeLayout& at)
{
    const auto box = [&](int i, double left, double top, double width) {
        boxes[i] = Ui::make<QLineEdit>(parent, Ui::indexed(QStringLiteral("Text4"), i), {}, left, top, width, 300);
        boxes[i]->setReadOnly(i != 8);
    };
    const double wide = at.bb + at.bbw - at.ba;
    fieldLabel(parent, QStringLiteral("车库"), at.la, at.rows[0], at.lw);
    box(0, at.ba, at.rows[0], at.bw);
    fieldLabel(parent, QStringLiteral("车位"), at.lb, at.rows[0], at.lbw);
    box(1, at.bb, at.rows[0], at.bbw);
    fieldLabel(parent, QStringLiteral("车牌号"), at.la, at.rows[1], at.lw);
    box(2, at.ba, at.rows[1], at.bw);
    fieldLabel(parent, QStringLiteral("登记人"), at.lb, at.rows[1], at.lbw);
    box(3, at.bb, at.rows[1], at.bbw);
    fieldLabel(parent, QStringLiteral("地址（单位）"), at.la, at.rows[2], at.lw);
    box(4, at.ba, at.rows[2], wide);
    fieldLabel(parent, QStringLiteral("收费项目"), at.la, at.rows[3], at.lw);
    box(5, at.ba, at.rows[3], wide - at.itemGap);
    fieldLabel(parent, QStringLiteral("收费标准"), at.la, at.rows[4], at.lw);
    box(6, at.ba, at.rows[4], at.bw);
    fieldLabel(parent, QStringLiteral("当前收费标准"), at.lb, at.rows[4], at.lbw);
    box(7, at.bb, at.rows[4], at.bbw);
    fieldLabel(parent, QStringLiteral("优惠后金额"), at.la, at.rows[5], at.lw);
    box(8, at.ba, at.rows[5], at.bw);
    fieldLabel(parent, QStringLiteral("优惠幅度"), at.lb, at.rows[5], at.lbw);
    box(9, at.bb, at.rows[5], at.bbw - 300);
    return Ui::label(parent, {}, QStringLiteral("%"), at.bb + at.bbw - 270, at.rows[5], 270);
}

void showFeeBoxes(const FeeBoxes& boxes, const QSqlDatabase& db, const DiscountStore::Request& r)
{
    boxes[0]->setText(r.garage);
    boxes[1]->setText(r.space);
    boxes[2]->setText(r.plate);
    boxes[3]->setText(r.owner);
    boxes[4]->setText(r.address);
    boxes[5]->setText(DiscountStore::显示收费项目(db, r.feeItem));
    boxes[6]->setText(r.standard);
    boxes[7]->setText(r.currentStandard);
    boxes[8]->setText(r.amount);
    boxes[9]->setText(r.percent);
}

FlexGrid* attachmentGrid(QWidget* parent, double left, double top, double width, double height, double nameWidth)
{
    auto* grid = Ui::make<FlexGrid>(parent, QStringLiteral("MSFlexGrid3"), {}, left, top, width, height);
    grid->setFormatString(QStringLiteral("^序|<附件|^浏览|"));
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    grid->setColWidth(0, 600);
    grid->setColWidth(1, nameWidth);
    grid->setColWidth(2, 720);
    return grid;
}

void clearAttachments(FlexGrid* grid)
{
    grid->setRows(1);
    for (int c = 0; c < grid->Cols(); ++c)
        grid->setFixedAlignment(c, 4);
    grid->setColWidth(grid->Cols() - 1, 0);
}

void addAttachment(FlexGrid* grid, const QString& text, const QString& id)
{
    const int row = grid->Rows();
    grid->setRows(row + 1);
    grid->setTextMatrix(row, 0, QString::number(row));
    grid->setTextMatrix(row, 1, text);
    grid->setTextMatrix(row, 2, QStringLiteral("浏览"));
    grid->setTextMatrix(row, 3, id);
}

void showAttachments(FlexGrid* grid, const QSqlDatabase& db, const QString& number)
{
    const FlexGrid::RedrawOff quiet(grid);
    clearAttachments(grid);
    for (const DiscountStore::Attachment& a : DiscountStore::attachments(db, number))
        addAttachment(grid, a.name, QString::number(a.id));
}

void clickAttachment(FlexGrid* grid)
{
    if (grid->Col() == 2)
        openAttachment(grid);
    const int row = grid->Row();
    grid->setCol(0);
    grid->setRow(row);
    grid->setColSel(grid->Cols() - 1);
}

void openAttachment(FlexGrid* grid)
{
    const int row = grid->Row();
    if (row < 1 || row >= grid->Rows())
        return;
    const QString id = grid->TextMatrix(row, 3);
    const AttachmentFiles::OpenResult r =
        id.isEmpty() ? AttachmentFiles::OpenLocal(grid->TextMatrix(row, 1)) : AttachmentFiles::OpenStored(DbConnection(), id.toLongLong());
    if (r.outcome != AttachmentFiles::Opened::Yes)
        MsgBox::show(AttachmentFiles::Message(r), MsgBox::OKOnly, MsgBox::Information);
}

} // namespace DiscountForms
