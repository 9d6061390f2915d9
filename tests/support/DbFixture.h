#pragma once
// A fresh embedded database with the full schema for each test, reached
// through the same settings and connection routines the program uses.
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

#include "support/ScriptedMsgBox.h"

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared connection.
    QSqlDatabase db() const;
    // Runs a statement with bound values; fails the test on error.
    void exec(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // All rows of a query, each row's columns joined by "|" (Null as "<null>").
    QStringList rows(const QString& sql, const QVariantList& params = {});

    // Staff rows: an employee, a department and a post he holds.
    void addEmployee(const QString& code, const QString& name, const QString& password, const QString& leftOn = {});
    void addPost(const QString& employee, const QString& postCode, const QString& postName, const QString& deptCode,
                 const QString& deptName, bool main, const QString& leftOn = {});
    // Logs in as this post without the dialog.
    void loginAs(const QString& userCode, const QString& deptCode, const QString& postCode);

    QString dbPath() const;
    QTemporaryDir dir;
    ScriptedMsgBox boxes;
    bool programEnded = false;
};
