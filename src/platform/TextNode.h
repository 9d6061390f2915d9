#pragma once
// A tree node that keeps its text itself rather than in the item's store of
// values, which allocates twice for each node: a list of thousands of nodes
// is made noticeably faster. A text set later is the node's text from then
// on. Nodes that answer more of their values from what they hold derive
// from it and pass the roles they do not answer on to TextNode.
#include <QTreeWidgetItem>
#include <utility>

class TextNode : public QTreeWidgetItem {
public:
    explicit TextNode(QString text) : QTreeWidgetItem(UserType), text_(std::move(text)) {}

    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return text_;
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            text_ = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString text_;
};
