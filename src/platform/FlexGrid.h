#pragma once
// The flexible grid that most screens use: fixed rows and columns are real
// rows and columns of the table (row 0 is the title row), so row and column
// numbers are the same as on the screens' descriptions. Widths are twips.
// Fixed rows and columns stay in place while the data scrolls. Cells are
// never edited in place: screens lay their own editor over a cell.
// The cells live in one table model (texts in one flat row-major array,
// colours beside them once any cell has one, one record per row and per
// column), shown with a fixed row height, so a list of a hundred thousand
// rows fills in linear time.
// An index out of range raises AppError: 381 for cells, row data, widths and
// alignments; 30009 / 30010 for Row / Col and the row and column counts.
// A new grid has 2 rows, 2 columns, one fixed row and one fixed column.
#include <QColor>
#include <QTableView>
#include <QTimer>
#include <QVariant>

class FlexGridModel;

class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // Alignment codes: 0 left-top, 1 left-centre, 2 left-bottom, 3 centre-top,
    // 4 centre-centre, 5 centre-bottom, 6 right-top, 7 right-centre,
    // 8 right-bottom, 9 general (text left, numbers right).
    enum Alignment { LeftTop = 0, LeftCenter, LeftBottom, CenterTop, CenterCenter, CenterBottom, RightTop, RightCenter, RightBottom, General };

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const;
    void setRows(int n);            // keeps existing cells; new rows are empty
    int Cols() const;
    void setCols(int n);
    int FixedRows() const;
    void setFixedRows(int n);
    int FixedCols() const;
    void setFixedCols(int n);

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // Text of the current cell.
    QString Text() const;
    void setText(const QString& text);

    QVariant RowData(int row) const;
    void setRowData(int row, const QVariant& data);
    // A row's tip, shown whole over any of its cells; empty for none.
    QString RowToolTip(int row) const;
    void setRowToolTip(int row, const QString& tip);

    // Column width in twips; 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Widens column col (never narrows it) to its widest text, every row
    // measured in the grid's font, plus margin twips.
    void widenToText(int col, int margin = 90);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    // Alignment of the fixed (title) cells of a column. Both default to 9.
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);

    // "<Title|>Title|^Title": sets the column count, the titles of row 0 and
    // the alignments ("<" left, ">" right, "^" centre); each column's starting
    // width fits its title text, blanks included.
    void setFormatString(const QString& format);

    // The current cell (Row/Col) and the selection's far corner (RowSel/ColSel).
    // Setting Row or Col shrinks the selection to the current cell, so a
    // whole row is highlighted by Row = r, Col = 0, ColSel = Cols - 1.
    // A click on a data cell makes it current; a click on the fixed column
    // selects that row, on the fixed row that column (the current cell stays
    // in the data area); a click on the corner moves nothing.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);
    int RowSel() const;
    void setRowSel(int row);
    int ColSel() const;
    void setColSel(int col);

    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    // An invalid colour when the cell has none of its own.
    QColor CellForeColor(int row, int col) const;

    // True when (row, col) is drawn highlighted: a data cell inside the
    // rectangle from (Row, Col) to (RowSel, ColSel), when that rectangle holds
    // more than one cell (a lone current cell shows only its focus frame).
    bool IsSelected(int row, int col) const;

    // Cell geometry in twips relative to the grid's top-left corner. Reading
    // CellLeft or CellTop scrolls the current cell into view first.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // CellLeft, CellTop, CellWidth and CellHeight as one rectangle, in twips
    // relative to the grid's parent (where the grid's siblings are placed).
    QRect CellRect() const;
    // Lays w (a sibling of the grid) over the current cell, covering it.
    void placeOverCell(QWidget* w) const;
    // Moves popup (a sibling of the grid) next to the current cell: below it
    // when it fits in the grid's height under the cell, else above it; from
    // the cell's left edge when it fits in the grid's width, else ending at
    // the cell's right edge.
    void placeBesideCell(QWidget* popup) const;
    // Where placeBesideCell puts a popup of that size, all in twips.
    static QPoint besideCell(const QRect& grid, const QRect& cell, const QSize& popup);

    // The first data row shown below the fixed rows; setting it scrolls so
    // that row comes first (as far as the scroll range allows).
    int TopRow() const;
    void setTopRow(int row);
    // True when some part of the row is shown (fixed rows always are).
    bool RowIsVisible(int row) const;

    // Appends a row whose cells are the tab-separated parts of text
    // (or inserts it at index).
    void AddItem(const QString& text, int index = -1);
    // The last non-fixed row cannot be removed (AppError 30015): cut the
    // grid back with setRows instead.
    void RemoveItem(int row);
    // count empty data rows inserted at row (Rows() appends), or the data
    // rows row to row + count - 1 removed, as one change (AppError 30009
    // outside the data rows).
    void insertRows(int row, int count);
    void removeRows(int row, int count);
    // Empties every cell (keeps rows, columns and widths).
    void ClearCells();

    // Merging of equal adjacent cells (in a merging column first, then in a
    // merging row); fixed and data cells never merge with each other.
    void setMergeCells(bool on);
    void setMergeRow(int row, bool on);
    void setMergeCol(int col, bool on);
    bool MergeCells() const;
    bool MergeRow(int row) const;
    bool MergeCol(int col) const;

    // Off while filling a grid: no repaint and no per-cell or per-row model
    // signals until it is switched on again, which resets the views once.
    void setRedraw(bool on);
    bool Redraw() const;

    // Drawing off for the lifetime of a scope, back on when the scope is left
    // (also by an error); Hidden also hides the grid meanwhile. A guard inside
    // another changes nothing: the outermost one ends the quiet.
    //   const FlexGrid::RedrawOff quiet(MSFlexGrid1);
    class RedrawOff {
    public:
        enum Mode { Shown, Hidden };
        explicit RedrawOff(FlexGrid* grid, Mode mode = Shown) : grid_(grid), outermost_(grid->Redraw()), hide_(mode == Hidden)
        {
            if (!outermost_)
                return;
            if (hide_)
                grid_->hide();
            grid_->setRedraw(false);
        }
        ~RedrawOff()
        {
            if (!outermost_)
                return;
            grid_->setRedraw(true);
            if (hide_)
                grid_->show();
        }
        RedrawOff(const RedrawOff&) = delete;
        RedrawOff& operator=(const RedrawOff&) = delete;

    private:
        FlexGrid* grid_;
        bool outermost_;
        bool hide_;
    };

signals:
    // Left button released over the grid; a double click follows its Click.
    void Click();
    void DblClick();
    // A typed character, as its key code (13 Enter, 8 Backspace).
    void KeyPress(int keyAscii);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkCell(int row, int col) const;
    void syncView() const;
    void applyColSize(int col);
    void applyRowSize(int row);
    void applyAllSizes();
    void normaliseCurrent();
    void setCurrent(int row, int col, int rowSel, int colSel);
    void clickAt(int row, int col);
    void pressAt(Qt::MouseButton button, int row, int col);
    void releaseAt(Qt::MouseButton button, bool inside);
    void doubleClickAt(Qt::MouseButton button, int row, int col);
    void moveCurrent(int key);
    void ensureCellVisible(int row, int col);
    QRect cellRectPx(int row, int col) const;
    int fixedHeightPx() const;
    int fixedWidthPx() const;
    void applyDefaultSizes();
    void layoutPanes();
    QTableView* makePane(Qt::Orientations follows);
    QList<QTableView*> panes() const;
    void syncPaneOffsets();
    void mirrorSection(Qt::Orientation orientation, int section, int size);
    void textChanged(int row, int col);
    void mergesChanged();
    void recomputeMerges();
    void refresh();

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    int rowSel_ = 1;
    int colSel_ = 1;
    bool rowParked_ = false;
    bool colParked_ = false;
    bool mergeCells_ = false;
    bool mergeDirty_ = false;
    bool redraw_ = true;
    bool pressed_ = false;
    // Some row has a height of its own (set since the last full pass).
    bool customRowHeights_ = false;
    // Section sizes are being set on every view at once: no mirroring.
    bool sizingAll_ = false;
    // Column widths set while drawing is off (or while it comes back on)
    // reach the view's geometry once, when drawing is on again.
    bool holdWidths_ = false;
    bool widthsChanged_ = false;
    FlexGridModel* model_ = nullptr;
    QTimer mergeTimer_;
    // Frozen panes laid over the viewport: the fixed rows, the fixed columns
    // and their corner, so they stay in place while the data scrolls. Each
    // is made the first time the grid shows scrolled in its direction with
    // fixed cells for it to hold (a grid that never scrolls sideways never
    // has the left and corner ones).
    bool panesReady_ = false;
    QTableView* topPane_ = nullptr;
    QTableView* leftPane_ = nullptr;
    QTableView* cornerPane_ = nullptr;
};
