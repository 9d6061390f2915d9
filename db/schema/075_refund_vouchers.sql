-- The suite's cash expense vouchers, as far as the settlement's refund
-- voucher writes them, and the approval paths it reads.
CREATE TABLE 报销单表 (
    报销单ID INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单编号 TEXT NOT NULL UNIQUE,
    部门类别编号 TEXT COLLATE NOCASE,
    部门代号 TEXT COLLATE NOCASE,
    流水号 INTEGER,
    报销费用类别 TEXT,
    报销类型 TEXT,
    报销日期 TEXT,
    付款方式 TEXT,
    报销单类型 TEXT,
    制单人 TEXT,
    报销人 TEXT,
    备注 TEXT,
    CzyDH TEXT COLLATE NOCASE,
    updatedate TEXT,
    审批路径编号 TEXT,
    报批日期 TEXT,
    审批日期 TEXT,
    审批环节序号 TEXT,
    审批通过 INTEGER
);
CREATE TABLE 报销单明细 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单ID INTEGER NOT NULL,
    摘要 TEXT,
    科目代号 TEXT,
    金额 NUMERIC,
    CzyDH TEXT COLLATE NOCASE,
    updatedate TEXT
);
CREATE INDEX ix_报销单明细_单 ON 报销单明细 (报销单ID);
CREATE TABLE 报销附件 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单明细ID INTEGER NOT NULL,
    附件类型 TEXT,
    项目 TEXT,
    金额 NUMERIC,
    附件数量 INTEGER,
    CzyDH TEXT COLLATE NOCASE,
    updatedate TEXT
);
CREATE TABLE 报销单审批 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    报销单ID INTEGER NOT NULL,
    部门代号 TEXT COLLATE NOCASE,
    岗位代号 TEXT COLLATE NOCASE,
    同意 INTEGER,
    审批环节序号 TEXT,
    CzyDH TEXT COLLATE NOCASE,
    updatedate TEXT
);
CREATE TABLE 报销审批路径设置 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    审批路径代号 TEXT,
    审批路径名称 TEXT,
    本部门主管审批 INTEGER,
    本部门审批岗位 TEXT,
    报销部门类别代号 TEXT COLLATE NOCASE,
    报销类别 TEXT
);
CREATE TABLE 报销审批路径 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    报销审批ID INTEGER NOT NULL,
    审批环节序号 TEXT,
    部门代号 TEXT COLLATE NOCASE,
    岗位代号 TEXT COLLATE NOCASE
);
