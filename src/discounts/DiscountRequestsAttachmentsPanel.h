#pragma once
// The attachments of the request screen's sheet (附件): the grid of the
// request's files (MSFlexGrid3), 添加附件 and 删除附件. A file added stays on
// this desk, its row without a stored id, until the request is saved; a
// click on 浏览 or a double click opens the row's file. The panel tells the
// screen by signal when 删除附件 is clicked: the screen deletes a stored
// file and takes the row off.
#include <QList>
#include <QString>
#include <QWidget>

#include "discounts/DiscountStore.h"

class FlexGrid;
class QPushButton;
class QSqlDatabase;

class DiscountRequestsAttachmentsPanel : public QWidget {
    Q_OBJECT
public:
    // Under the request sheet, left of the button strip's end.
    explicit DiscountRequestsAttachmentsPanel(QWidget* screen);

    // No rows.
    void Clear();
    // The request's stored files in place of the rows shown.
    void ShowStored(const QSqlDatabase& db, const QString& number);
    // Whether files may be added (添加附件) and deleted (删除附件).
    void Allow(bool add, bool remove);

    // The files added since the last save, read whole, and their rows: false
    // (and its message shown) when one cannot be read.
    bool ReadNew(QList<DiscountStore::NewAttachment>& files, QList<int>& rows) const;
    // The rows read for a save, now stored: their ids and stored names.
    void ShowSaved(const QList<int>& rows, const QList<qint64>& ids, const QList<DiscountStore::NewAttachment>& files);

    // The row chosen; 0 when none is.
    int ChosenRow() const;
    // The file of a row as listed (a stored name or a local path).
    QString FileAt(int row) const;
    // The stored id of a row; empty while the file is only on this desk.
    QString StoredIdAt(int row) const;
    // Takes a row off, the rows after it numbered again.
    void RemoveRow(int row);

    FlexGrid* MSFlexGrid3 = nullptr; // 序 | 附件 | 浏览 | the stored id
    QPushButton* Command3 = nullptr; // 添加附件
    QPushButton* Command7 = nullptr; // 删除附件

signals:
    void DeleteClicked(); // 删除附件

private: // event handlers
    void Command3_Click();
    void MSFlexGrid3_Click();
    void MSFlexGrid3_DblClick();

private:
    // The last file chosen by 添加附件.
    QString lastFile_;
};
