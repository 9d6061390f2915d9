-- The outside tax-control invoicing program: the machine a department
-- prints on (the program's path and its main window's title), the operators'
-- logins at it, the recorded steps that print an invoice (SKStep) and a
-- red-letter refund (SKTPStep), and the fee items as the program lists them.
-- A ticket book marked 税控 is printed through that program.

CREATE TABLE 票据税控机 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    税控机编号 TEXT,
    启用日期 TEXT,
    终止日期 TEXT,
    使用单位 TEXT COLLATE NOCASE,
    税控码 TEXT,
    税务登记号 TEXT,
    开户银行 TEXT,
    银行帐号 TEXT,
    软件名称 TEXT,
    启动后名称 TEXT
);
CREATE INDEX ix_票据税控机_单位 ON 票据税控机 (使用单位);

CREATE TABLE SKOperator (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SK_ID INTEGER,
    OperatorNum TEXT COLLATE NOCASE,
    UserNum TEXT,
    Password TEXT
);

CREATE TABLE SKStep (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SK_ID INTEGER,
    Stage TEXT,
    Operate_step INTEGER,
    Operate_type TEXT,
    X TEXT,
    Y TEXT,
    KeyString TEXT,
    Remark TEXT,
    Operate_Help TEXT
);
CREATE INDEX ix_SKStep_SK ON SKStep (SK_ID, Operate_step);

CREATE TABLE SKTPStep (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    SK_ID INTEGER,
    Stage TEXT,
    Operate_step INTEGER,
    Operate_type TEXT,
    X TEXT,
    Y TEXT,
    KeyString TEXT,
    Remark TEXT,
    Operate_Help TEXT
);
CREATE INDEX ix_SKTPStep_SK ON SKTPStep (SK_ID, Operate_step);

CREATE TABLE SKSfxm (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    税控ID INTEGER,
    项目编号 TEXT COLLATE NOCASE,
    项目名称 TEXT,
    XM_Num TEXT,
    XM_Name TEXT,
    XM_Xu INTEGER
);

ALTER TABLE 票据入库单 ADD COLUMN 税控 INTEGER DEFAULT 0;
