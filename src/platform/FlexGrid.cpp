#include "platform/FlexGrid.h"
#include "platform/ItemText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QAbstractTableModel>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "platform/Errors.h"
#include "platform/ScreenRoutines.h"
#include "platform/Twips.h"
#include "platform/VbRuntime.h"


// The cells of one grid. Texts are one flat row-major array; colours sit in
// a second array of the same shape that exists only once a cell has a
// colour. Per-row values (row data, height, merging) and per-column values
// (width, alignments, merging) are records that move with their row or
// column.
//
// While frozen (drawing off) nothing is signalled per cell or per row: the
// first change of shape opens a model reset, and thawing closes it (or, when
// only texts or colours changed, reports one change over the whole table).
class FlexGridModel : public QAbstractTableModel {
public:
    struct RowRec {
        QVariant data;
        QString tip;          // the row's tip, shown over any of its cells
        int heightTwips = -1; // -1: the default height
        bool merge = false;
    };
    struct ColRec {
        int widthTwips = -1; // -1: the default width
        int align = FlexGrid::General;
        int fixedAlign = FlexGrid::General;
        bool merge = false;
    };

    FlexGridModel(int rows, int cols, QObject* parent) : QAbstractTableModel(parent)
    {
        rows_ = rows;
        cols_ = cols;
        text_.resize(cellCount(rows, cols));
        rowRecs_.resize(size_t(rows));
        colRecs_.resize(size_t(cols));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row();
        const int c = index.column();
        if (r < 0 || c < 0 || r >= rows_ || c >= cols_)
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return text_[at(r, c)];
        case Qt::BackgroundRole:
            if (!style_.empty() && (style_[at(r, c)].has & HasBack))
                return QBrush(QColor::fromRgba(style_[at(r, c)].back));
            return QVariant();
        case Qt::ForegroundRole:
            if (!style_.empty() && (style_[at(r, c)].has & HasFore))
                return QBrush(QColor::fromRgba(style_[at(r, c)].fore));
            return QVariant();
        case Qt::ToolTipRole:
            return rowRecs_[size_t(r)].tip.isEmpty() ? QVariant() : QVariant(rowRecs_[size_t(r)].tip);
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    const QString& text(int r, int c) const { return text_[at(r, c)]; }
    RowRec& rowRec(int r) { return rowRecs_[size_t(r)]; }
    const RowRec& rowRec(int r) const { return rowRecs_[size_t(r)]; }
    ColRec& colRec(int c) { return colRecs_[size_t(c)]; }
    const ColRec& colRec(int c) const { return colRecs_[size_t(c)]; }

    void setRows(int n)
    {
        if (n == rows_)
            return;
        const bool grow = n > rows_;
        if (frozen_)
            beginShapeChange();
        else if (grow)
            beginInsertRows(QModelIndex(), rows_, n - 1);
        else
            beginRemoveRows(QModelIndex(), n, rows_ - 1);
        text_.resize(cellCount(n, cols_));
        if (!style_.empty())
            style_.resize(cellCount(n, cols_));
        rowRecs_.resize(size_t(n));
        rows_ = n;
        if (!grow)
            releaseSpare();
        if (!frozen_) {
            if (grow)
                endInsertRows();
            else
                endRemoveRows();
        }
    }

    void setCols(int n)
    {
        if (n == cols_)
            return;
        const bool grow = n > cols_;
        if (frozen_)
            beginShapeChange();
        else if (grow)
            beginInsertColumns(QModelIndex(), cols_, n - 1);
        else
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
        text_ = reshaped(std::move(text_), n);
        if (!style_.empty())
            style_ = reshaped(std::move(style_), n);
        colRecs_.resize(size_t(n));
        cols_ = n;
        if (!frozen_) {
            if (grow)
                endInsertColumns();
            else
                endRemoveColumns();
        }
    }

    // A new row at r whose cells are the parts (the surplus is dropped).
    void insertRow(int r, QStringList parts) { insertRows(r, 1, std::move(parts)); }

    // n rows at r, moving the rows from r down once; the first row's cells
    // are the parts (the surplus dropped), the others empty.
    void insertRows(int r, int n, QStringList parts = {})
    {
        if (n <= 0)
            return;
        if (frozen_)
            beginShapeChange();
        else
            beginInsertRows(QModelIndex(), r, r + n - 1);
        const auto first = std::ptrdiff_t(at(r, 0));
        const size_t cells = cellCount(n, cols_);
        text_.insert(text_.begin() + first, cells, QString());
        for (int c = 0; c < std::min(int(parts.size()), cols_); ++c)
            text_[at(r, c)] = std::move(parts[c]);
        if (!style_.empty())
            style_.insert(style_.begin() + first, cells, CellStyle());
        rowRecs_.insert(rowRecs_.begin() + r, size_t(n), RowRec());
        rows_ += n;
        if (!frozen_)
            endInsertRows();
    }

    void removeRow(int r) { removeRows(r, 1); }

    // Rows r to r + n - 1.
    void removeRows(int r, int n)
    {
        if (n <= 0)
            return;
        if (frozen_)
            beginShapeChange();
        else
            beginRemoveRows(QModelIndex(), r, r + n - 1);
        const auto first = std::ptrdiff_t(at(r, 0));
        const auto last = std::ptrdiff_t(at(r + n, 0));
        text_.erase(text_.begin() + first, text_.begin() + last);
        if (!style_.empty())
            style_.erase(style_.begin() + first, style_.begin() + last);
        rowRecs_.erase(rowRecs_.begin() + r, rowRecs_.begin() + r + n);
        rows_ -= n;
        if (!frozen_)
            endRemoveRows();
    }

    // False when the cell already held that text.
    bool setText(int r, int c, const QString& text)
    {
        QString& cell = text_[at(r, c)];
        if (cell == text)
            return false;
        cell = text;
        cellChanged(r, c);
        return true;
    }

    QColor color(int r, int c, bool back) const
    {
        if (style_.empty())
            return QColor();
        const CellStyle& s = style_[at(r, c)];
        if (!(s.has & (back ? HasBack : HasFore)))
            return QColor();
        return QColor::fromRgba(back ? s.back : s.fore);
    }

    void setColor(int r, int c, bool back, const QColor& color)
    {
        if (style_.empty()) {
            if (!color.isValid())
                return;
            style_.resize(text_.size());
        }
        CellStyle& s = style_[at(r, c)];
        const quint8 flag = back ? HasBack : HasFore;
        if (color.isValid()) {
            s.has |= flag;
            (back ? s.back : s.fore) = color.rgba();
        } else {
            s.has &= quint8(~flag);
        }
        cellChanged(r, c);
    }

    // Empties every cell's text and colours.
    void clearCells()
    {
        std::fill(text_.begin(), text_.end(), QString());
        std::vector<CellStyle>().swap(style_);
        allChanged();
    }

    // Drawing off: changes are gathered and reported once by thaw().
    void freeze() { frozen_ = true; }
    bool frozen() const { return frozen_; }

    // Brings the views up to date with what changed while frozen; true when
    // that was a reset (the views' sections start afresh).
    bool flush()
    {
        if (resetting_) {
            resetting_ = false;
            dataDirty_ = false;
            endResetModel();
            return true;
        }
        if (dataDirty_) {
            dataDirty_ = false;
            if (rows_ > 0 && cols_ > 0)
                emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
        }
        return false;
    }

    bool thaw()
    {
        frozen_ = false;
        return flush();
    }

private:
    enum : quint8 { HasBack = 1, HasFore = 2 };
    struct CellStyle {
        QRgb back = 0;
        QRgb fore = 0;
        quint8 has = 0;
    };

    static size_t cellCount(int rows, int cols) { return size_t(rows) * size_t(cols); }
    size_t at(int r, int c) const { return size_t(r) * size_t(cols_) + size_t(c); }

    template <class T> std::vector<T> reshaped(std::vector<T> old, int newCols) const
    {
        std::vector<T> out(cellCount(rows_, newCols));
        const int keep = std::min(cols_, newCols);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < keep; ++c)
                out[size_t(r) * size_t(newCols) + size_t(c)] = std::move(old[at(r, c)]);
        return out;
    }

    // A grid cut down from a long list gives its memory back.
    void releaseSpare()
    {
        if (text_.capacity() > 4 * text_.size() + 1024) {
            text_.shrink_to_fit();
            style_.shrink_to_fit();
            rowRecs_.shrink_to_fit();
        }
    }

    void beginShapeChange()
    {
        if (!resetting_) {
            beginResetModel();
            resetting_ = true;
        }
    }

    void cellChanged(int r, int c)
    {
        if (frozen_) {
            dataDirty_ = true;
            return;
        }
        const QModelIndex i = index(r, c);
        emit dataChanged(i, i);
    }

    void allChanged()
    {
        if (frozen_)
            dataDirty_ = true;
        else if (rows_ > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<QString> text_;
    std::vector<CellStyle> style_;
    std::vector<RowRec> rowRecs_;
    std::vector<ColRec> colRecs_;
    bool frozen_ = false;
    bool resetting_ = false;
    bool dataDirty_ = false;
};

namespace {

constexpr int DefaultColPx = 64;
// Room beside a title's text when its column width comes from the text.
constexpr int TitleMarginTwips = 90;

// The width a blank of a format-string title stands for.
int BlankPx(const QFontMetrics& fm) { return (fm.horizontalAdvance(QChar(0x4E2D)) + 1) / 2; }

AppError subscriptError() { return Err::GridSubscript(); }
AppError badRowError() { return Err::GridBadRow(); }
AppError badColError() { return Err::GridBadCol(); }

Qt::Alignment alignmentOf(int code, const QString& text)
{
    if (code < FlexGrid::LeftTop || code > FlexGrid::RightBottom)
        return (Vb::IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return h[code / 3] | v[code % 3];
}

QString trimmedRight(QString s)
{
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

// Draws the cells the way the grid shows them: fixed cells grey, alignment
// by column, and the highlight from the grid's own Row/Col/RowSel/ColSel
// rather than from the view's selection model.
class FlexGridDelegate : public KeptTextDelegate {
public:
    FlexGridDelegate(FlexGrid* grid, QObject* parent) : KeptTextDelegate(parent), grid_(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override
    {
        KeptTextDelegate::initStyleOption(opt, index);
        const int r = index.row();
        const int c = index.column();
        const bool fixed = r < grid_->FixedRows() || c < grid_->FixedCols();
        opt->displayAlignment = alignmentOf(fixed ? grid_->FixedAlignment(c) : grid_->ColAlignment(c), opt->text);
        opt->textElideMode = Qt::ElideNone;
        opt->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (fixed) {
            if (opt->backgroundBrush.style() == Qt::NoBrush)
                opt->backgroundBrush = opt->palette.brush(QPalette::Active, QPalette::Button);
            return;
        }
        if (grid_->IsSelected(r, c))
            opt->state |= QStyle::State_Selected | QStyle::State_Active;
        if (r == grid_->Row() && c == grid_->Col() && grid_->hasFocus())
            opt->state |= QStyle::State_HasFocus;
    }

private:
    FlexGrid* grid_;
};

void setUpView(QTableView* v)
{
    v->horizontalHeader()->hide();
    v->verticalHeader()->hide();
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->verticalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setDefaultSectionSize(DefaultColPx);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setTabKeyNavigation(false);
    v->setAutoScroll(false);
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideNone);
    v->setCornerButtonEnabled(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// A frozen pane scrolls along with the grid in one direction only: the
// title pane sideways, the fixed-column pane up and down. Its own layout
// passes reset its scroll position, so it takes the grid's again after each.
class FixedPane : public QTableView {
public:
    // follows: the direction(s) in which the pane scrolls with the grid.
    FixedPane(FlexGrid* grid, Qt::Orientations follows) : QTableView(grid), grid_(grid), follows_(follows) {}

    void follow()
    {
        horizontalScrollBar()->setValue(follows_ & Qt::Horizontal ? grid_->horizontalScrollBar()->value() : 0);
        verticalScrollBar()->setValue(follows_ & Qt::Vertical ? grid_->verticalScrollBar()->value() : 0);
    }

protected:
    void updateGeometries() override
    {
        QTableView::updateGeometries();
        follow();
    }

private:
    FlexGrid* grid_;
    Qt::Orientations follows_;
};

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent)
{
    // The view is set up before it takes its model: each setting that lays
    // the view out again then lays out no cells.
    setUpView(this);
    model_ = new FlexGridModel(2, 2, this);
    setModel(model_);
    setItemDelegate(new FlexGridDelegate(this, this));

    panesReady_ = true;
    applyDefaultSizes();

    // The view hears of a column's new width through the grid. Widths set
    // while drawing is off are taken into its geometry once, when drawing
    // comes back on; left to the view, each would ask for its geometry and
    // a repaint from a timer of its own, which draws a grid filled while
    // drawing was off a second time, just after it was first drawn.
    disconnect(horizontalHeader(), SIGNAL(sectionResized(int,int,int)), this, SLOT(columnResized(int,int,int)));
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int oldSize, int size) {
        if (!redraw_ || holdWidths_)
            widthsChanged_ = true;
        else
            columnResized(section, oldSize, size);
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { mirrorSection(Qt::Horizontal, section, size); });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) { mirrorSection(Qt::Vertical, section, size); });

    mergeTimer_.setSingleShot(true);
    mergeTimer_.setInterval(0);
    connect(&mergeTimer_, &QTimer::timeout, this, [this] {
        if (mergeDirty_ && redraw_)
            recomputeMerges();
    });
}

FlexGrid::~FlexGrid()
{
    // The panes and headers outlive this destructor: keep them from
    // calling back into it.
    disconnect(horizontalHeader(), nullptr, this, nullptr);
    disconnect(verticalHeader(), nullptr, this, nullptr);
    for (QTableView* p : panes())
        p->viewport()->removeEventFilter(this);
}

QList<QTableView*> FlexGrid::panes() const
{
    QList<QTableView*> out;
    for (QTableView* p : {topPane_, leftPane_, cornerPane_})
        if (p)
            out << p;
    return out;
}

// A pane made late takes what the grid's views hold now: the sizes and
// hidden sections that differ from the defaults, and the merged cells.
QTableView* FlexGrid::makePane(Qt::Orientations follows)
{
    auto* p = new FixedPane(this, follows);
    p->setModel(model());
    setUpView(p);
    p->setItemDelegate(new FlexGridDelegate(this, p));
    p->setFocusPolicy(Qt::NoFocus);
    p->setFrameShape(QFrame::NoFrame);
    p->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QHeaderView* across = horizontalHeader();
    const QHeaderView* down = verticalHeader();
    p->verticalHeader()->setDefaultSectionSize(down->defaultSectionSize());
    for (int c = 0; c < across->count(); ++c) {
        if (across->isSectionHidden(c))
            p->setColumnHidden(c, true);
        else if (across->sectionSize(c) != DefaultColPx)
            p->setColumnWidth(c, across->sectionSize(c));
    }
    if (down->hiddenSectionCount() > 0 || customRowHeights_) {
        const int rowPx = down->defaultSectionSize();
        for (int r = 0; r < down->count(); ++r) {
            if (down->isSectionHidden(r))
                p->setRowHidden(r, true);
            else if (down->sectionSize(r) != rowPx)
                p->setRowHeight(r, down->sectionSize(r));
        }
    }
    p->viewport()->installEventFilter(this);
    if (mergeCells_)
        mergesChanged();
    return p;
}

// ---- checks ---------------------------------------------------------------

void FlexGrid::checkRow(int row) const
{
    if (row < 0 || row >= model_->rows())
        throw subscriptError();
}

void FlexGrid::checkCol(int col) const
{
    if (col < 0 || col >= model_->cols())
        throw subscriptError();
}

void FlexGrid::checkCell(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

// ---- size -----------------------------------------------------------------

int FlexGrid::Rows() const { return model_->rows(); }

void FlexGrid::setRows(int n)
{
    if (n < 0 || n < fixedRows_)
        throw badRowError();
    if (n == model_->rows())
        return;
    model_->setRows(n);
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

int FlexGrid::Cols() const { return model_->cols(); }

void FlexGrid::setCols(int n)
{
    if (n < 0 || n < fixedCols_)
        throw badColError();
    if (n == model_->cols())
        return;
    model_->setCols(n);
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

int FlexGrid::FixedRows() const { return fixedRows_; }

void FlexGrid::setFixedRows(int n)
{
    if (n < 0 || n > Rows())
        throw badRowError();
    fixedRows_ = n;
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    layoutPanes();
    refresh();
}

int FlexGrid::FixedCols() const { return fixedCols_; }

void FlexGrid::setFixedCols(int n)
{
    if (n < 0 || n > Cols())
        throw badColError();
    fixedCols_ = n;
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    layoutPanes();
    refresh();
}

// After rows or columns come or go the current cell stays inside the grid
// and, when there is a data area, inside it.
void FlexGrid::normaliseCurrent()
{
    auto fix = [](int v, int fixedCount, int count) {
        if (count == 0)
            return 0;
        v = std::min(v, count - 1);
        if (v < fixedCount && count > fixedCount)
            v = fixedCount;
        return v;
    };
    const int row = fix(row_, fixedRows_, Rows());
    const int col = fix(col_, fixedCols_, Cols());
    if (row != row_)
        rowSel_ = row;
    if (col != col_)
        colSel_ = col;
    row_ = row;
    col_ = col;
    rowSel_ = std::clamp(rowSel_, 0, std::max(Rows() - 1, 0));
    colSel_ = std::clamp(colSel_, 0, std::max(Cols() - 1, 0));
}

// ---- cells ----------------------------------------------------------------

QString FlexGrid::TextMatrix(int row, int col) const
{
    checkCell(row, col);
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkCell(row, col);
    if (model_->setText(row, col, text))
        textChanged(row, col);
}

QString FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::setText(const QString& text) { setTextMatrix(row_, col_, text); }

QVariant FlexGrid::RowData(int row) const
{
    checkRow(row);
    const QVariant& v = model_->rowRec(row).data;
    return v.isValid() ? v : QVariant(0);
}

void FlexGrid::setRowData(int row, const QVariant& data)
{
    checkRow(row);
    model_->rowRec(row).data = data;
}

QString FlexGrid::RowToolTip(int row) const
{
    checkRow(row);
    return model_->rowRec(row).tip;
}

void FlexGrid::setRowToolTip(int row, const QString& tip)
{
    checkRow(row);
    model_->rowRec(row).tip = tip;
}

int FlexGrid::ColWidth(int col) const
{
    checkCol(col);
    const int twips = model_->colRec(col).widthTwips;
    return twips >= 0 ? twips : int(Twips::fromPx(horizontalHeader()->defaultSectionSize()));
}

void FlexGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    model_->colRec(col).widthTwips = std::max(twips, -1); // -1: back to the default width
    applyColSize(col);
    layoutPanes();
}

void FlexGrid::widenToText(int col, int margin)
{
    checkCol(col);
    WidenColumnsToText(this, QFontMetrics(font()), {col}, 0, -1, margin);
}

int FlexGrid::RowHeight(int row) const
{
    checkRow(row);
    const int twips = model_->rowRec(row).heightTwips;
    return twips >= 0 ? twips : int(Twips::fromPx(verticalHeader()->defaultSectionSize()));
}

void FlexGrid::setRowHeight(int row, int twips)
{
    checkRow(row);
    model_->rowRec(row).heightTwips = std::max(twips, -1); // -1: back to the default height
    if (twips >= 0)
        customRowHeights_ = true;
    applyRowSize(row);
    layoutPanes();
}

// The view's section for a column or row as its record says (0 twips hides
// it). Views that are behind the model (drawing off) skip what they do not
// have yet; applyAllSizes() catches up after their reset.
void FlexGrid::applyColSize(int col)
{
    if (col >= horizontalHeader()->count())
        return;
    const int twips = model_->colRec(col).widthTwips;
    const int px = twips < 0 ? DefaultColPx : Twips::toPx(twips);
    if (px <= 0) {
        setColumnHidden(col, true);
    } else {
        setColumnHidden(col, false);
        setColumnWidth(col, px);
    }
}

void FlexGrid::applyRowSize(int row)
{
    if (row >= verticalHeader()->count())
        return;
    const int twips = model_->rowRec(row).heightTwips;
    const int px = twips < 0 ? verticalHeader()->defaultSectionSize() : Twips::toPx(twips);
    if (px <= 0) {
        setRowHidden(row, true);
    } else {
        setRowHidden(row, false);
        QTableView::setRowHeight(row, px);
    }
}

// After a reset the views' sections sit where they were by number, not
// with their rows: every column, and every row when some row has a height
// of its own, takes its size from its record again.
void FlexGrid::applyAllSizes()
{
    for (int c = 0; c < Cols(); ++c)
        applyColSize(c);
    if (customRowHeights_) {
        bool custom = false;
        for (int r = 0; r < Rows(); ++r) {
            applyRowSize(r);
            custom = custom || model_->rowRec(r).heightTwips >= 0;
        }
        customRowHeights_ = custom;
    }
}

// Brings the views up to date before their geometry is read (the model
// gathers its changes while drawing is off).
void FlexGrid::syncView() const
{
    auto* self = const_cast<FlexGrid*>(this);
    if (model_->flush()) {
        self->applyAllSizes();
        self->layoutPanes();
    }
}

int FlexGrid::ColAlignment(int col) const
{
    checkCol(col);
    return model_->colRec(col).align;
}

void FlexGrid::setColAlignment(int col, int code)
{
    checkCol(col);
    model_->colRec(col).align = code;
    refresh();
}

int FlexGrid::FixedAlignment(int col) const
{
    checkCol(col);
    return model_->colRec(col).fixedAlign;
}

void FlexGrid::setFixedAlignment(int col, int code)
{
    checkCol(col);
    model_->colRec(col).fixedAlign = code;
    refresh();
}

void FlexGrid::setFormatString(const QString& format)
{
    const QStringList parts = format.split(QLatin1Char('|'));
    setRows(std::max({Rows(), fixedRows_, 1}));
    setCols(int(parts.size()));
    const QFontMetrics fm(font());
    for (int c = 0; c < parts.size(); ++c) {
        QString title = parts[c];
        int code = -1;
        if (!title.isEmpty()) {
            switch (title.front().unicode()) {
            case '<': code = LeftCenter; break;
            case '^': code = CenterCenter; break;
            case '>': code = RightCenter; break;
            default: break;
            }
        }
        if (code >= 0) {
            title.remove(0, 1);
            setColAlignment(c, code);
            setFixedAlignment(c, code);
        }
        setTextMatrix(0, c, trimmedRight(title));
        // The blanks after a title widen its column, each as wide as half a
        // Chinese character, as in the fonts the layouts were made for; a
        // proportional font's narrow blank would cut off the dates and
        // amounts the column was sized for.
        const QString shown = trimmedRight(title);
        const int blanks = int(title.size() - shown.size());
        setColWidth(c, ColumnTwips(fm.horizontalAdvance(shown) + blanks * BlankPx(fm), TitleMarginTwips));
    }
}

// ---- current cell and selection -------------------------------------------

int FlexGrid::Row() const { return row_; }

void FlexGrid::setRow(int row)
{
    if (row < 0 || row >= Rows())
        throw badRowError();
    setCurrent(row, col_, row, col_);
}

int FlexGrid::Col() const { return col_; }

void FlexGrid::setCol(int col)
{
    if (col < 0 || col >= Cols())
        throw badColError();
    setCurrent(row_, col, row_, col);
}

int FlexGrid::RowSel() const { return rowSel_; }

void FlexGrid::setRowSel(int row)
{
    if (row < 0 || row >= Rows())
        throw badRowError();
    rowSel_ = row;
    refresh();
}

int FlexGrid::ColSel() const { return colSel_; }

void FlexGrid::setColSel(int col)
{
    if (col < 0 || col >= Cols())
        throw badColError();
    colSel_ = col;
    refresh();
}

void FlexGrid::setCurrent(int row, int col, int rowSel, int colSel)
{
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    refresh();
}

bool FlexGrid::IsSelected(int row, int col) const
{
    if (row < fixedRows_ || col < fixedCols_ || row >= Rows() || col >= Cols())
        return false;
    if (row_ == rowSel_ && col_ == colSel_)
        return false;
    return row >= std::min(row_, rowSel_) && row <= std::max(row_, rowSel_) && col >= std::min(col_, colSel_)
           && col <= std::max(col_, colSel_);
}

// ---- colours --------------------------------------------------------------

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    model_->setColor(row, col, true, color);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    checkCell(row, col);
    return model_->color(row, col, true);
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    checkCell(row, col);
    model_->setColor(row, col, false, color);
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    checkCell(row, col);
    return model_->color(row, col, false);
}

// ---- geometry -------------------------------------------------------------

QRect FlexGrid::cellRectPx(int row, int col) const
{
    // Fixed rows and columns stand still in their panes; data cells scroll.
    const int x = col < fixedCols_ ? horizontalHeader()->sectionPosition(col) : columnViewportPosition(col);
    const int y = row < fixedRows_ ? verticalHeader()->sectionPosition(row) : rowViewportPosition(row);
    const QPoint origin = viewport()->geometry().topLeft();
    return QRect(origin.x() + x, origin.y() + y, columnWidth(col), rowHeight(row));
}

int FlexGrid::CellLeft() const
{
    if (Rows() == 0 || Cols() == 0)
        return 0;
    const_cast<FlexGrid*>(this)->ensureCellVisible(row_, col_);
    return int(Twips::fromPx(cellRectPx(row_, col_).x()));
}

int FlexGrid::CellTop() const
{
    if (Rows() == 0 || Cols() == 0)
        return 0;
    const_cast<FlexGrid*>(this)->ensureCellVisible(row_, col_);
    return int(Twips::fromPx(cellRectPx(row_, col_).y()));
}

int FlexGrid::CellWidth() const
{
    if (Rows() == 0 || Cols() == 0)
        return 0;
    syncView();
    return int(Twips::fromPx(columnWidth(col_)));
}

int FlexGrid::CellHeight() const
{
    if (Rows() == 0 || Cols() == 0)
        return 0;
    syncView();
    return int(Twips::fromPx(rowHeight(row_)));
}

QRect FlexGrid::CellRect() const
{
    const int left = CellLeft(), top = CellTop();
    return QRect(int(Twips::fromPx(x())) + left, int(Twips::fromPx(y())) + top, CellWidth(), CellHeight());
}

void FlexGrid::placeOverCell(QWidget* w) const
{
    const QRect cell = CellRect();
    Twips::place(w, cell.left(), cell.top(), cell.width(), cell.height());
}

QPoint FlexGrid::besideCell(const QRect& grid, const QRect& cell, const QSize& popup)
{
    const int top = grid.height() >= popup.height() + cell.top() ? grid.top() + cell.top() + cell.height()
                                                                  : grid.top() + cell.top() - popup.height();
    const int left = grid.width() >= popup.width() + cell.left() ? grid.left() + cell.left()
                                                                 : grid.left() + cell.left() + cell.width() - popup.width();
    return {left, top};
}

void FlexGrid::placeBesideCell(QWidget* popup) const
{
    const QRect grid(int(Twips::fromPx(x())), int(Twips::fromPx(y())), int(Twips::fromPx(width())),
                     int(Twips::fromPx(height())));
    const QRect cell = CellRect().translated(-grid.topLeft());
    const QPoint at = besideCell(grid, cell,
                                 QSize(int(Twips::fromPx(popup->width())), int(Twips::fromPx(popup->height()))));
    popup->move(Twips::toPx(at.x()), Twips::toPx(at.y()));
}

int FlexGrid::fixedHeightPx() const
{
    int h = 0;
    for (int r = 0; r < std::min(fixedRows_, Rows()); ++r)
        h += rowHeight(r);
    return h;
}

int FlexGrid::fixedWidthPx() const
{
    int w = 0;
    for (int c = 0; c < std::min(fixedCols_, Cols()); ++c)
        w += columnWidth(c);
    return w;
}

// Scrolls so that a data cell is clear of the frozen panes and inside the
// viewport. Fixed rows and columns are always in view.
void FlexGrid::ensureCellVisible(int row, int col)
{
    syncView();
    executeDelayedItemsLayout();
    if (row >= fixedRows_ && row < Rows() && !isRowHidden(row)) {
        const int top = fixedHeightPx();
        const int y = rowViewportPosition(row);
        const int h = rowHeight(row);
        QScrollBar* sb = verticalScrollBar();
        if (y < top)
            sb->setValue(sb->value() - (top - y));
        else if (y + h > viewport()->height())
            sb->setValue(sb->value() + std::min(y + h - viewport()->height(), y - top));
    }
    if (col >= fixedCols_ && col < Cols() && !isColumnHidden(col)) {
        const int left = fixedWidthPx();
        const int x = columnViewportPosition(col);
        const int w = columnWidth(col);
        QScrollBar* sb = horizontalScrollBar();
        if (x < left)
            sb->setValue(sb->value() - (left - x));
        else if (x + w > viewport()->width())
            sb->setValue(sb->value() + std::min(x + w - viewport()->width(), x - left));
    }
}

int FlexGrid::TopRow() const
{
    syncView();
    const_cast<FlexGrid*>(this)->executeDelayedItemsLayout();
    const int top = fixedHeightPx();
    for (int r = fixedRows_; r < Rows(); ++r)
        if (!isRowHidden(r) && rowViewportPosition(r) + rowHeight(r) > top)
            return r;
    return std::min(fixedRows_, std::max(Rows() - 1, 0));
}

void FlexGrid::setTopRow(int row)
{
    checkRow(row);
    syncView();
    executeDelayedItemsLayout();
    if (row < fixedRows_)
        return;
    QScrollBar* sb = verticalScrollBar();
    sb->setValue(sb->value() + rowViewportPosition(row) - fixedHeightPx());
}

bool FlexGrid::RowIsVisible(int row) const
{
    checkRow(row);
    if (row < fixedRows_)
        return true;
    syncView();
    const_cast<FlexGrid*>(this)->executeDelayedItemsLayout();
    if (isRowHidden(row))
        return false;
    const int y = rowViewportPosition(row);
    return y + rowHeight(row) > fixedHeightPx() && y < viewport()->height();
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint)
{
    if (index.isValid())
        ensureCellVisible(index.row(), index.column());
}

// ---- rows -----------------------------------------------------------------

void FlexGrid::AddItem(const QString& text, int index)
{
    const int rows = Rows();
    if (index == -1)
        index = rows;
    if (index < 0 || index > rows)
        throw badRowError();
    model_->insertRow(index, text.split(QLatin1Char('\t')));
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

void FlexGrid::RemoveItem(int row)
{
    if (row < fixedRows_ || row >= Rows())
        throw badRowError();
    if (Rows() - fixedRows_ == 1)
        throw Err::GridLastRow();
    model_->removeRow(row);
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

void FlexGrid::insertRows(int row, int count)
{
    if (row < fixedRows_ || row > Rows() || count < 0)
        throw badRowError();
    if (count == 0)
        return;
    model_->insertRows(row, count);
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

void FlexGrid::removeRows(int row, int count)
{
    if (row < fixedRows_ || count < 0 || row + count > Rows())
        throw badRowError();
    if (count == 0)
        return;
    model_->removeRows(row, count);
    normaliseCurrent();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

void FlexGrid::ClearCells()
{
    model_->clearCells();
    if (mergeCells_)
        mergesChanged();
    refresh();
}

// ---- merging --------------------------------------------------------------

void FlexGrid::setMergeCells(bool on)
{
    mergeCells_ = on;
    mergesChanged();
    if (redraw_)
        recomputeMerges();
}

void FlexGrid::setMergeRow(int row, bool on)
{
    checkRow(row);
    model_->rowRec(row).merge = on;
    mergesChanged();
    if (redraw_)
        recomputeMerges();
}

void FlexGrid::setMergeCol(int col, bool on)
{
    checkCol(col);
    model_->colRec(col).merge = on;
    mergesChanged();
    if (redraw_)
        recomputeMerges();
}

bool FlexGrid::MergeCells() const { return mergeCells_; }

bool FlexGrid::MergeRow(int row) const
{
    checkRow(row);
    return model_->rowRec(row).merge;
}

bool FlexGrid::MergeCol(int col) const
{
    checkCol(col);
    return model_->colRec(col).merge;
}

void FlexGrid::textChanged(int row, int col)
{
    if (mergeCells_ && (MergeRow(row) || MergeCol(col)))
        mergesChanged();
}

// Spans are worked out again once the current burst of changes is over
// (or when drawing is switched back on), not after every cell.
void FlexGrid::mergesChanged()
{
    mergeDirty_ = true;
    if (redraw_)
        mergeTimer_.start();
}

// Equal neighbours in a merging column become one tall cell; then equal
// neighbours in a merging row, among the cells not merged already, become
// one wide cell. Fixed and data areas never merge with each other.
void FlexGrid::recomputeMerges()
{
    mergeDirty_ = false;
    mergeTimer_.stop();
    clearSpans();
    for (QTableView* p : panes())
        p->clearSpans();
    if (!mergeCells_)
        return;

    const int rows = Rows();
    const int cols = Cols();
    const int fr = std::min(fixedRows_, rows);
    const int fc = std::min(fixedCols_, cols);
    const FlexGridModel& m = *model_;
    auto text = [&m](int r, int c) -> const QString& { return m.text(r, c); };
    auto span = [&](int r, int c, int rs, int cs) {
        setSpan(r, c, rs, cs);
        if (r < fr && topPane_)
            topPane_->setSpan(r, c, rs, cs);
        if (c < fc && leftPane_)
            leftPane_->setSpan(r, c, rs, cs);
        if (r < fr && c < fc && cornerPane_)
            cornerPane_->setSpan(r, c, rs, cs);
    };
    std::vector<char> covered;
    const std::pair<int, int> rowAreas[] = {{0, fr}, {fr, rows}};
    const std::pair<int, int> colAreas[] = {{0, fc}, {fc, cols}};

    for (int c = 0; c < cols; ++c) {
        if (!m.colRec(c).merge)
            continue;
        for (const auto& [lo, hi] : rowAreas) {
            for (int r = lo; r < hi;) {
                const QString& t = text(r, c);
                int e = r + 1;
                while (e < hi && text(e, c) == t)
                    ++e;
                if (e - r > 1) {
                    span(r, c, e - r, 1);
                    if (covered.empty())
                        covered.assign(size_t(rows) * size_t(cols), 0);
                    for (int k = r; k < e; ++k)
                        covered[size_t(k) * cols + c] = 1;
                }
                r = e;
            }
        }
    }
    auto isCovered = [&](int r, int c) { return !covered.empty() && covered[size_t(r) * cols + c]; };
    for (int r = 0; r < rows; ++r) {
        if (!m.rowRec(r).merge)
            continue;
        for (const auto& [lo, hi] : colAreas) {
            for (int c = lo; c < hi;) {
                if (isCovered(r, c)) {
                    ++c;
                    continue;
                }
                const QString& t = text(r, c);
                int e = c + 1;
                while (e < hi && !isCovered(r, e) && text(r, e) == t)
                    ++e;
                if (e - c > 1)
                    span(r, c, 1, e - c);
                c = e;
            }
        }
    }
}

// ---- drawing --------------------------------------------------------------

void FlexGrid::setRedraw(bool on)
{
    redraw_ = on;
    if (!on) {
        model_->freeze();
        setUpdatesEnabled(false);
        return;
    }
    // One reset (or one change over the whole table) for everything done
    // while drawing was off.
    {
        const QScopedValueRollback hold(holdWidths_, true);
        if (model_->thaw())
            applyAllSizes();
    }
    setUpdatesEnabled(true);
    if (widthsChanged_) {
        widthsChanged_ = false;
        updateGeometries();
    }
    if (mergeDirty_)
        recomputeMerges();
    layoutPanes();
    refresh();
}

bool FlexGrid::Redraw() const { return redraw_; }

void FlexGrid::refresh()
{
    viewport()->update();
}

void FlexGrid::paintEvent(QPaintEvent* event)
{
    if (mergeDirty_ && redraw_)
        recomputeMerges();
    // What a frozen pane covers is the pane's to paint.
    QRegion region = event->region();
    const QPoint origin = viewport()->geometry().topLeft();
    for (const QTableView* pane : {topPane_, leftPane_})
        if (pane && pane->isVisible())
            region -= pane->geometry().translated(-origin);
    if (region == event->region()) {
        QTableView::paintEvent(event);
        return;
    }
    if (region.isEmpty())
        return;
    QPaintEvent uncovered(region);
    QTableView::paintEvent(&uncovered);
}

void FlexGrid::applyDefaultSizes()
{
    const int rowPx = std::max(QFontMetrics(font()).height() + 4, 16);
    // Every view takes the new default itself: nothing to mirror row by row.
    sizingAll_ = true;
    verticalHeader()->setDefaultSectionSize(rowPx);
    for (QTableView* v : panes())
        v->verticalHeader()->setDefaultSectionSize(rowPx);
    sizingAll_ = false;
    // The default size applies to every row: rows given a height keep it.
    if (customRowHeights_) {
        for (int r = 0; r < Rows(); ++r)
            if (model_->rowRec(r).heightTwips >= 0)
                applyRowSize(r);
    }
    layoutPanes();
}

void FlexGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange && panesReady_)
        applyDefaultSizes();
}

void FlexGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    layoutPanes();
}

void FlexGrid::mirrorSection(Qt::Orientation orientation, int section, int size)
{
    if (sizingAll_)
        return;
    for (QTableView* p : panes()) {
        if (orientation == Qt::Horizontal) {
            p->setColumnHidden(section, size == 0);
            if (size > 0)
                p->setColumnWidth(section, size);
        } else {
            p->setRowHidden(section, size == 0);
            if (size > 0)
                p->setRowHeight(section, size);
        }
    }
    if ((orientation == Qt::Horizontal && section < fixedCols_) || (orientation == Qt::Vertical && section < fixedRows_))
        layoutPanes();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    layoutPanes();
}

void FlexGrid::layoutPanes()
{
    if (!panesReady_)
        return;
    const QRect vp = viewport()->geometry();
    const int h = std::min(fixedHeightPx(), vp.height());
    const int w = std::min(fixedWidthPx(), vp.width());
    const bool top = fixedRows_ > 0 && h > 0;
    const bool left = fixedCols_ > 0 && w > 0;
    // Until the data scrolls the grid draws its fixed cells in place itself:
    // a pane is made once the grid shows scrolled in its direction (never
    // while the views are behind the model: drawing off brings them up to
    // date), and kept from then on.
    const bool canMake = isVisible() && !model_->frozen();
    const bool down = verticalScrollBar()->value() > 0, across = horizontalScrollBar()->value() > 0;
    const auto need = [&](QTableView*& pane, bool wanted, bool scrolled, Qt::Orientations follows) {
        if (wanted && scrolled && !pane && canMake)
            pane = makePane(follows);
        return wanted && pane;
    };
    const bool showTop = need(topPane_, top, down, Qt::Horizontal);
    const bool showLeft = need(leftPane_, left, across, Qt::Vertical);
    const bool showCorner = need(cornerPane_, top && left, showTop && showLeft, {});
    if (showTop)
        topPane_->setGeometry(vp.x(), vp.y(), vp.width(), h);
    if (showLeft)
        leftPane_->setGeometry(vp.x(), vp.y(), w, vp.height());
    if (showCorner)
        cornerPane_->setGeometry(vp.x(), vp.y(), w, h);
    for (auto [pane, shown] : {std::pair{topPane_, showTop}, std::pair{leftPane_, showLeft}, std::pair{cornerPane_, showCorner}})
        if (pane)
            pane->setVisible(shown);
    // Above everything else in the grid, the corner uppermost; raised only
    // when something came above them (each raise tells every pane anew).
    const QList<QTableView*> made = panes();
    const QObjectList& order = children();
    const qsizetype n = order.size();
    bool onTop = n >= made.size();
    for (qsizetype i = 0; onTop && i < made.size(); ++i)
        onTop = order[n - made.size() + i] == made[i];
    if (!onTop)
        for (QTableView* p : made)
            p->raise();
    syncPaneOffsets();
}

void FlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The first scroll in a direction brings the pane that holds its fixed
    // cells in place.
    if ((dy != 0 && fixedRows_ > 0 && !topPane_) || (dx != 0 && fixedCols_ > 0 && !leftPane_))
        layoutPanes();
    else
        syncPaneOffsets();
}

void FlexGrid::syncPaneOffsets()
{
    for (QTableView* p : panes())
        static_cast<FixedPane*>(p)->follow();
}

// ---- mouse and keys ---------------------------------------------------------

// A click on a data cell makes it the current cell. A click on a fixed
// column cell selects that row, a click on a fixed row cell selects that
// column; the current cell stays in the data area either way.
void FlexGrid::clickAt(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    const int rows = Rows();
    const int cols = Cols();
    const bool inFixedRows = row < fixedRows_;
    const bool inFixedCols = col < fixedCols_;
    if (!inFixedRows && !inFixedCols) {
        setCurrent(row, col, row, col);
        ensureCellVisible(row, col);
    } else if (!inFixedRows) {
        if (cols > fixedCols_)
            setCurrent(row, fixedCols_, row, cols - 1);
        else
            setCurrent(row, col_, row, col_);
    } else if (!inFixedCols) {
        if (rows > fixedRows_)
            setCurrent(fixedRows_, col, rows - 1, col);
        else
            setCurrent(row_, col, row_, col);
    }
}

void FlexGrid::pressAt(Qt::MouseButton button, int row, int col)
{
    setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;
    pressed_ = true;
    clickAt(row, col);
}

void FlexGrid::releaseAt(Qt::MouseButton button, bool inside)
{
    if (button != Qt::LeftButton)
        return;
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (wasPressed && inside)
        emit Click();
}

// The click that begins a double click has already been reported.
void FlexGrid::doubleClickAt(Qt::MouseButton button, int row, int col)
{
    if (button != Qt::LeftButton)
        return;
    pressed_ = false;
    clickAt(row, col);
    emit DblClick();
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    syncView();
    const QPoint p = event->position().toPoint();
    pressAt(event->button(), rowAt(p.y()), columnAt(p.x()));
    event->accept();
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    releaseAt(event->button(), viewport()->rect().contains(event->position().toPoint()));
    event->accept();
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    syncView();
    const QPoint p = event->position().toPoint();
    doubleClickAt(event->button(), rowAt(p.y()), columnAt(p.x()));
    event->accept();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* pane = nullptr;
    for (QTableView* p : {topPane_, leftPane_, cornerPane_})
        if (p && watched == p->viewport())
            pane = p;
    if (!pane)
        return QTableView::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        syncView();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        pressAt(me->button(), pane->rowAt(p.y()), pane->columnAt(p.x()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        releaseAt(me->button(), pane->viewport()->rect().contains(me->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        doubleClickAt(me->button(), pane->rowAt(p.y()), pane->columnAt(p.x()));
        return true;
    }
    case QEvent::MouseMove:
        return true;
    case QEvent::Wheel:
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

void FlexGrid::moveCurrent(int key)
{
    syncView();
    const int rows = Rows();
    const int cols = Cols();
    if (rows <= fixedRows_ || cols <= fixedCols_)
        return;
    auto nextRow = [&](int r, int step) {
        for (int k = r + step; k >= fixedRows_ && k < rows; k += step)
            if (!isRowHidden(k))
                return k;
        return r;
    };
    auto nextCol = [&](int c, int step) {
        for (int k = c + step; k >= fixedCols_ && k < cols; k += step)
            if (!isColumnHidden(k))
                return k;
        return c;
    };
    int r = std::max(row_, fixedRows_);
    int c = std::max(col_, fixedCols_);
    const int page = std::max(1, (viewport()->height() - fixedHeightPx()) / std::max(1, rowHeight(r)) - 1);
    switch (key) {
    case Qt::Key_Up: r = nextRow(r, -1); break;
    case Qt::Key_Down: r = nextRow(r, 1); break;
    case Qt::Key_Left: c = nextCol(c, -1); break;
    case Qt::Key_Right: c = nextCol(c, 1); break;
    case Qt::Key_PageUp:
        for (int i = 0; i < page; ++i)
            r = nextRow(r, -1);
        break;
    case Qt::Key_PageDown:
        for (int i = 0; i < page; ++i)
            r = nextRow(r, 1);
        break;
    case Qt::Key_Home: c = nextCol(fixedCols_ - 1, 1); break;
    case Qt::Key_End: c = nextCol(cols, -1); break;
    default: return;
    }
    setCurrent(r, c, r, c);
    ensureCellVisible(r, c);
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        moveCurrent(event->key());
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit KeyPress(13);
        event->accept();
        return;
    case Qt::Key_Backspace:
        emit KeyPress(8);
        event->accept();
        return;
    case Qt::Key_Escape:
        // Reported, and left for the window too (a dialog closes on it).
        emit KeyPress(27);
        event->ignore();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        event->ignore();
        return;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        event->ignore();
        return;
    }
    for (const QChar ch : text)
        emit KeyPress(ch.unicode());
    event->accept();
}

void FlexGrid::inputMethodEvent(QInputMethodEvent* event)
{
    for (const QChar ch : event->commitString())
        emit KeyPress(ch.unicode());
    event->accept();
}
