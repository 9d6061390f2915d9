-- The tables the cashier reads besides the registrations, receivables and
-- payment methods: each office's tax settings of the fee items (with
-- the codes of the tax-control disk), the ticket types, and the finance
-- account of a fee item.

ALTER TABLE SETUPSFXM ADD COLUMN 对应科目 TEXT;

CREATE TABLE 税控盘收费项目设置 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT COLLATE NOCASE,
    DH TEXT COLLATE NOCASE,
    应税科目 TEXT,
    SKDH TEXT,
    SKXM TEXT,
    税率 NUMERIC
);
CREATE INDEX ix_税控盘收费项目设置_管理处 ON 税控盘收费项目设置 (管理处, DH);

CREATE TABLE 票据类型 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    票据类型代号 TEXT COLLATE NOCASE,
    票据类型 TEXT,
    无票据编号 INTEGER DEFAULT 0,
    行数 INTEGER,
    定额 INTEGER DEFAULT 0
);
CREATE INDEX ix_票据类型_代号 ON 票据类型 (票据类型代号);

