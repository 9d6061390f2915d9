-- Periodic registrations of parkers, with or without a fixed space, and the
-- links of garages to the parking cloud.
-- Codes compare as the suite's server compares them (letter case and trailing
-- blanks ignored): the code columns are NOCASE and the program binds codes
-- right-trimmed, so a lookup is a plain "col = ?".

-- The office's kind of property: 0 residential, anything else or Null commercial.
ALTER TABLE 设置管理处 ADD COLUMN 商用物业 INTEGER;

CREATE TABLE 车位申请登记表 (
    登记ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT COLLATE NOCASE,
    车库编号 TEXT COLLATE NOCASE,
    车位编号 TEXT COLLATE NOCASE,
    车位名称 TEXT,
    车型 TEXT COLLATE NOCASE,
    牌照号 TEXT COLLATE NOCASE,
    停车证编号 TEXT COLLATE NOCASE,
    用户类型 TEXT,
    车主姓名 TEXT,
    联系人 TEXT,
    联系电话 TEXT,
    身份证 TEXT,
    地址 TEXT,
    ZH_ID INTEGER,
    ZL_ID INTEGER,
    客户编号 TEXT COLLATE NOCASE,
    登记日期 TEXT,
    注销日期 TEXT,
    结账日期 TEXT,
    备注 TEXT,
    上传 INTEGER NOT NULL DEFAULT 0,
    收费ID INTEGER,
    业主 TEXT,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT COLLATE NOCASE
);
CREATE INDEX ix_车位申请登记表_车位 ON 车位申请登记表 (管理处, 车库编号, 车位编号);

CREATE TABLE 车库接口设置 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车库ID INTEGER,
    系统 TEXT,
    服务器 TEXT,
    数据库 TEXT,
    用户名 TEXT,
    口令 TEXT
);
CREATE INDEX ix_车库接口设置_车库 ON 车库接口设置 (车库ID);
