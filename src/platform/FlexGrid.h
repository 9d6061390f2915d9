#pragma once
// The flexible grid that most screens use: fixed rows and columns are real
// rows and columns of the table (row 0 is the title row), so row and column
// numbers are the same as on the screens' descriptions. Widths are twips.
#include <QColor>
#include <QTableWidget>
#include <QVariant>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // Alignment codes: 0 left-top, 1 left-centre, 2 left-bottom, 3 centre-top,
    // 4 centre-centre, 5 centre-bottom, 6 right-top, 7 right-centre,
    // 8 right-bottom, 9 general (text left, numbers right).
    enum Alignment { LeftTop = 0, LeftCenter, LeftBottom, CenterTop, CenterCenter, CenterBottom, RightTop, RightCenter, RightBottom, General };

    explicit FlexGrid(QWidget* parent = nullptr);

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

    // Column width in twips; 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);

    int ColAlignment(int col) const;
    void setColAlignment(int col, int code);
    // Alignment of the fixed (title) cells of a column.
    int FixedAlignment(int col) const;
    void setFixedAlignment(int col, int code);

    // "<Title|>Title|^Title": sets the column count, the titles of row 0 and
    // the alignments ("<" left, ">" right, "^" centre); each column's starting
    // width fits its title text, blanks included.
    void setFormatString(const QString& format);

    // The current cell (Row/Col) and the selection's far corner (RowSel/ColSel).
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

    // Cell geometry in twips relative to the grid's top-left corner.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // Appends a row whose cells are the tab-separated parts of text
    // (or inserts it at index).
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int row);
    // Empties every cell (keeps rows, columns and widths).
    void ClearCells();

    // Merging of equal adjacent cells.
    void setMergeCells(bool on);
    void setMergeRow(int row, bool on);
    void setMergeCol(int col, bool on);

    // Off while filling a grid: no repaint until it is switched on again.
    void setRedraw(bool on);

signals:
    void Click();
    void DblClick();
    // A typed character, as its key code (13 Enter, 8 Backspace).
    void KeyPress(int keyAscii);
};
