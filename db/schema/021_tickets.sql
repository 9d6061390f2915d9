-- The suite's ticket stock as the cashier uses it: ticket books drawn by
-- departments (and shared with others), the department formats, the
-- numbered tickets of each book with what was issued on them, the lines of
-- an issued ticket, and the closed periods of the departments.

CREATE TABLE 票据自定义格式 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    部门编号 TEXT COLLATE NOCASE,
    格式名称 TEXT,
    高 NUMERIC,
    宽 NUMERIC,
    编号字 TEXT COLLATE NOCASE,
    票据管理 INTEGER DEFAULT 0
);

CREATE TABLE 票据入库单 (
    入库单编号 TEXT COLLATE NOCASE PRIMARY KEY,
    票据类型编号 TEXT COLLATE NOCASE
);

CREATE TABLE 票据领用记录 (
    票据领用记录编号 TEXT COLLATE NOCASE PRIMARY KEY,
    领用部门代号 TEXT COLLATE NOCASE
);
CREATE INDEX ix_票据领用记录_部门 ON 票据领用记录 (领用部门代号);

CREATE TABLE 票据领用清单 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    领用记录编号 TEXT COLLATE NOCASE,
    入库单编号 TEXT COLLATE NOCASE,
    核销日期 TEXT,
    归还日期 TEXT
);
CREATE INDEX ix_票据领用清单_记录 ON 票据领用清单 (领用记录编号);

CREATE TABLE 票据共用设置 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    共用部门编号 TEXT COLLATE NOCASE,
    领用部门编号 TEXT COLLATE NOCASE
);

-- One row per numbered ticket of a book; a number is free while it is
-- neither issued (开票日期) nor voided (作废日期). A book holds a number once.
CREATE TABLE 票据 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    入库单编号 TEXT COLLATE NOCASE,
    票据编号 TEXT COLLATE NOCASE,
    流水号 INTEGER,
    开票部门编号 TEXT COLLATE NOCASE,
    开票日期 TEXT,
    开票人 TEXT,
    付款人 TEXT,
    金额 NUMERIC,
    税额 NUMERIC,
    税号 TEXT,
    地址 TEXT,
    账号 TEXT,
    备注 TEXT,
    管理处 TEXT COLLATE NOCASE,
    DJ_ID INTEGER,
    ZH_ID INTEGER,
    合同编号 TEXT,
    预开 INTEGER DEFAULT 0,
    无需打印票据 INTEGER DEFAULT 0,
    收款日期 TEXT,
    收款人 TEXT,
    收款方式 TEXT,
    收款凭证编号 TEXT,
    PDFURL TEXT,
    SPURL TEXT,
    作废日期 TEXT,
    作废原因 TEXT,
    作废人 TEXT,
    核销日期 TEXT,
    核销人 TEXT
);
CREATE UNIQUE INDEX ux_票据_号码 ON 票据 (入库单编号, 票据编号);

CREATE TABLE 票据开票数据 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    票据编号 TEXT COLLATE NOCASE,
    入库单编号 TEXT COLLATE NOCASE,
    票据ID INTEGER,
    项目 TEXT,
    摘要 TEXT,
    单位 TEXT,
    数量 NUMERIC,
    单价 NUMERIC,
    金额 NUMERIC,
    税率 NUMERIC,
    税额 NUMERIC,
    科目代号 TEXT,
    收费项目代号 TEXT COLLATE NOCASE,
    应税科目 TEXT,
    不含税单价 NUMERIC,
    不含税金额 NUMERIC,
    非日常 INTEGER DEFAULT 0
);
CREATE INDEX ix_票据开票数据_票据 ON 票据开票数据 (票据ID);

CREATE TABLE 封帐 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门代号 TEXT COLLATE NOCASE,
    封帐日期 TEXT
);
CREATE INDEX ix_封帐_部门 ON 封帐 (职能部门代号, 封帐日期);
