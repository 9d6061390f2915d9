-- Vehicle types, garages and temporary-parking tariffs.

CREATE TABLE 车型 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车型 TEXT,
    种类 TEXT,
    限停 TEXT,
    车牌颜色 TEXT,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT
);

CREATE TABLE 车库名 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT,
    车库编号 TEXT,
    车库名 TEXT,
    说明 TEXT,
    容量 INTEGER CHECK (容量 BETWEEN -32768 AND 32767),
    车位编号字 TEXT,
    收费项目 TEXT,
    无固定车位收费标准 REAL,
    主管审批 INTEGER DEFAULT 0,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT
);
CREATE INDEX ix_车库名_管理处 ON 车库名 (管理处, 车库编号);

CREATE TABLE 车库临停计费标准 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车库ID INTEGER,
    免费时间 NUMERIC,
    零点计费 INTEGER,
    计零点时间 NUMERIC,
    上限额 NUMERIC,
    时段计费标准 TEXT,
    收费项目 TEXT
);
CREATE UNIQUE INDEX ux_车库临停计费标准_车库 ON 车库临停计费标准 (车库ID);
