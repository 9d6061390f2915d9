#pragma once
// A second desk acting between one desk's read and its write, and a record
// of the statements a desk ran.
//
// On the server two desks can act between one desk's read and its write:
// nothing but the state each write carries in its WHERE keeps them apart.
// The embedded database lets no second writer in while a desk holds its
// write lock, so here the other desk's statements run on this desk's
// connection, just before the first statement whose text starts as given:
// the write then finds the rows as the other desk left them, exactly as it
// would on the server. (They run inside this desk's transaction, so a
// refusal that rolls it back undoes them too.)
//
//   BetweenStatements other("DELETE FROM WYZJ", [&] { exec("UPDATE WYZJ SET ..."); });
//   ... the desk's call ...
//   EXPECT_TRUE(other.acted());
//
// Disarmed when it goes out of scope.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/Sql.h"

class BetweenStatements {
public:
    // act runs once, before the first statement starting with before (an
    // empty before: none; the statements are only recorded).
    explicit BetweenStatements(QString before = {}, std::function<void()> act = {})
        : before_(std::move(before)), act_(std::move(act))
    {
        Sql::setBeforeStatement([this](const QSqlDatabase&, const QString& sql) {
            if (inside_)
                return;
            ran_ << sql;
            if (acted_ || before_.isEmpty() || !sql.startsWith(before_))
                return;
            acted_ = true;
            inside_ = true;
            act_();
            inside_ = false;
        });
    }
    ~BetweenStatements() { Sql::setBeforeStatement(nullptr); }
    BetweenStatements(const BetweenStatements&) = delete;
    BetweenStatements& operator=(const BetweenStatements&) = delete;

    bool acted() const { return acted_; }
    // The statements the desk ran (not the other desk's), in order.
    const QStringList& ran() const { return ran_; }
    // Those among them that name the table.
    QStringList touching(const QString& table) const
    {
        QStringList out;
        for (const QString& sql : ran_)
            if (sql.contains(QStringLiteral(" ") + table + QStringLiteral(" ")) || sql.endsWith(QStringLiteral(" ") + table))
                out << sql;
        return out;
    }

private:
    QString before_;
    std::function<void()> act_;
    QStringList ran_;
    bool acted_ = false;
    bool inside_ = false;
};
