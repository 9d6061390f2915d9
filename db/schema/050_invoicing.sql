-- Invoicing settings: the finance accounts (a tree by 上级科目代号), the
-- name a fee item shows and its own taxable account. The offices' mapping
-- table 税控盘收费项目设置 and their file numbering (编号字, 起始编号 of
-- 设置管理处) exist already.

CREATE TABLE 财务科目 (
    科目代号 TEXT COLLATE NOCASE PRIMARY KEY,
    科目名称 TEXT,
    上级科目代号 TEXT COLLATE NOCASE
);

ALTER TABLE SETUPSFXM ADD COLUMN 显示名称 TEXT;
ALTER TABLE SETUPSFXM ADD COLUMN 应税科目 TEXT;
