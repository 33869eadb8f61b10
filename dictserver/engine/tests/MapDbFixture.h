/*
 * Gives each test a new map database file with the full schema in its own temporary folder, opened
 * through clsDao before the body runs. exec fails the test on any statement not answered with 1;
 * count gives -1 when a query returns no result set.
 */
#pragma once
// A fresh map database in a temporary folder, filled by the test's own statements.
#include "dictserver/engine/MapSchema.h"
#include "dictserver/engine/clsDao.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class MapDbFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Word Map DB.mdb"));
        QString error;
        ASSERT_TRUE(createMapDatabase(path, error)) << error.toStdString();
        ASSERT_EQ(db.OpenFile(path, QString()), 1);
    }

    void exec(const QString& sql) { ASSERT_EQ(db.Execute(sql), 1) << sql.toStdString(); }

    long count(const QString& table) {
        auto rs = db.GetData(QStringLiteral("select count(*) as n from ") + table);
        return rs ? rs->value(u"n").toInt() : -1;
    }

    QTemporaryDir dir;
    QString path;
    clsDao db;
};
