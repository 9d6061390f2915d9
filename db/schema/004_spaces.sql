-- Parking spaces of the garages and the ownership categories that colour them.
-- Codes compare as the suite's server compares them (letter case and trailing
-- blanks ignored): the columns and their index are NOCASE, the program writes
-- and binds codes right-trimmed, and a trigger trims whatever another writer
-- leaves, so a lookup is a plain "col = ?".

CREATE TABLE 车位说明表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT COLLATE NOCASE,
    车库编号 TEXT COLLATE NOCASE,
    车位编号 TEXT COLLATE NOCASE,
    车位名称 TEXT,
    车型 TEXT COLLATE NOCASE,
    位置说明 TEXT,
    产权类别 TEXT COLLATE NOCASE,
    收费标准 NUMERIC DEFAULT 0,
    自用 INTEGER DEFAULT 0,
    收费项目 TEXT COLLATE NOCASE,
    费用 NUMERIC,
    产权人 TEXT,
    ZH_ID INTEGER,
    车牌号 TEXT,
    购买时间 TEXT,
    计费日期 TEXT,
    联系电话 TEXT,
    产权人ID INTEGER,
    DJ_ID INTEGER,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT COLLATE NOCASE
);
CREATE INDEX ix_车位说明表_车库 ON 车位说明表 (管理处 COLLATE NOCASE, 车库编号 COLLATE NOCASE);
CREATE TRIGGER tr_车位说明表_trim_insert AFTER INSERT ON 车位说明表
WHEN length(NEW.管理处) <> length(RTRIM(NEW.管理处)) OR length(NEW.车库编号) <> length(RTRIM(NEW.车库编号)) OR length(NEW.车位编号) <> length(RTRIM(NEW.车位编号)) OR length(NEW.收费项目) <> length(RTRIM(NEW.收费项目)) OR length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车位说明表 SET 管理处 = RTRIM(管理处), 车库编号 = RTRIM(车库编号), 车位编号 = RTRIM(车位编号), 收费项目 = RTRIM(收费项目), CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_车位说明表_trim_update AFTER UPDATE OF 管理处, 车库编号, 车位编号, 收费项目, CZY_ID ON 车位说明表
WHEN length(NEW.管理处) <> length(RTRIM(NEW.管理处)) OR length(NEW.车库编号) <> length(RTRIM(NEW.车库编号)) OR length(NEW.车位编号) <> length(RTRIM(NEW.车位编号)) OR length(NEW.收费项目) <> length(RTRIM(NEW.收费项目)) OR length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车位说明表 SET 管理处 = RTRIM(管理处), 车库编号 = RTRIM(车库编号), 车位编号 = RTRIM(车位编号), 收费项目 = RTRIM(收费项目), CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;

CREATE TABLE 车位产权类别 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    类别 TEXT COLLATE NOCASE,
    颜色 INTEGER,
    显示 INTEGER DEFAULT 0
);
