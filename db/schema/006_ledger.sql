-- Ownership periods of the spaces, the suite's property and customer tables
-- that the screens read, the fee items of a registration and the receivable
-- ledger. Codes are NOCASE and written right-trimmed, as everywhere.

CREATE TABLE 车位产权 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车位ID INTEGER,
    产权类别 TEXT COLLATE NOCASE,
    自用 INTEGER DEFAULT 0,
    收费项目 TEXT COLLATE NOCASE,
    费用 NUMERIC,
    产权人 TEXT,
    ZH_ID INTEGER,
    车牌号 TEXT,
    购买时间 TEXT,
    计费日期 TEXT,
    结账日期 TEXT,
    联系电话 TEXT
);
CREATE INDEX ix_车位产权_车位 ON 车位产权 (车位ID);

CREATE TABLE 楼表 (
    L_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT COLLATE NOCASE,
    地址1 TEXT, 字1 TEXT,
    地址2 TEXT, 字2 TEXT,
    地址3 TEXT, 字3 TEXT,
    地址4 TEXT, 字4 TEXT
);
CREATE INDEX ix_楼表_管理处 ON 楼表 (管理处);

CREATE TABLE 室表 (
    S_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    L_ID INTEGER,
    室 TEXT
);
CREATE INDEX ix_室表_楼 ON 室表 (L_ID);

CREATE TABLE 业主表 (
    ZH_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    S_ID INTEGER,
    姓名 TEXT,
    说明 TEXT,
    进户日期 TEXT
);
CREATE INDEX ix_业主表_室 ON 业主表 (S_ID);

CREATE TABLE 客户信息 (
    客户编号 TEXT COLLATE NOCASE PRIMARY KEY,
    客户名称 TEXT
);

CREATE TABLE 车位收费项目表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    登记ID INTEGER,
    项目代号 TEXT COLLATE NOCASE,
    实收金额 NUMERIC,
    开始日期 TEXT,
    终止日期 TEXT
);
CREATE INDEX ix_车位收费项目表_登记 ON 车位收费项目表 (登记ID);

CREATE TABLE WYZJ (
    ZJ_ID INTEGER PRIMARY KEY AUTOINCREMENT,
    DJ_ID INTEGER,
    CW_ID INTEGER,
    客户编号 TEXT COLLATE NOCASE,
    ZL_ID INTEGER,
    ZH_ID INTEGER,
    ZJ_CNY TEXT,
    ZJ_LX TEXT COLLATE NOCASE,
    ZJ_JE NUMERIC,
    ZJ_DX TEXT,
    ZJ_SKRQ TEXT,
    收款方式 TEXT,
    收款人 TEXT,
    发票号码 TEXT,
    票据入库单编号 TEXT,
    收入 NUMERIC,
    交易订单号 TEXT,
    商户订单号 TEXT,
    ZJ_Jzrq TEXT,
    ZJ_Tzrq TEXT,
    ZJ_Tkrq TEXT,
    退款凭证编号 TEXT,
    ZJ_BDRQ TEXT,
    FWXZ_DH TEXT,
    备注 TEXT,
    updatedate TEXT,
    CZY_ID TEXT COLLATE NOCASE
);
-- A receivable is found by payer, month and item.
CREATE INDEX ix_WYZJ_登记 ON WYZJ (DJ_ID, ZJ_CNY, ZJ_LX);
CREATE INDEX ix_WYZJ_产权 ON WYZJ (CW_ID, ZJ_CNY, ZJ_LX);
