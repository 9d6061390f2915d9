-- Discount requests (签报): one row per request, never deleted, keyed by its
-- number; the files attached to a request; and the named settings, of which
-- "停车费优惠签报字" gives the prefix of request numbers.
-- A request's state is derived from its time stamps, never stored.

CREATE TABLE IF NOT EXISTS 系统设置表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称 TEXT COLLATE NOCASE,
    值 TEXT
);

CREATE TABLE 停车费优惠签报记录 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE NOT NULL,
    流水号 INTEGER,
    日期 TEXT,
    事由 TEXT,
    车库 TEXT,
    车位 TEXT,
    车牌号 TEXT,
    登记人 TEXT,
    地址 TEXT,
    DJ_ID INTEGER,
    收费项目 TEXT COLLATE NOCASE,
    收费标准 TEXT,
    当前收费标准 TEXT,
    实收金额 TEXT,
    调整幅度 TEXT,
    管理处 TEXT COLLATE NOCASE,
    签报人 TEXT,
    调整时间 TEXT,
    提交时间 TEXT,
    审批时间 TEXT,
    审批通过 INTEGER,
    数据处理时间 TEXT,
    数据处理人 TEXT,
    作废日期 TEXT,
    作废人 TEXT,
    CzyDH TEXT COLLATE NOCASE,
    updatedate TEXT
);
-- Two desks can never hand out one number.
CREATE UNIQUE INDEX ux_停车费优惠签报记录_编号 ON 停车费优惠签报记录 (编号);
CREATE INDEX ix_停车费优惠签报记录_管理处 ON 停车费优惠签报记录 (管理处);

CREATE TABLE 停车费优惠签报记录附件 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE,
    附件名称 TEXT,
    附件 BLOB
);
CREATE INDEX ix_停车费优惠签报记录附件_编号 ON 停车费优惠签报记录附件 (编号);
