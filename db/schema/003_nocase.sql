-- Codes compare as the suite's server compares them: letter case and
-- trailing blanks do not count. Every code column (department, post,
-- employee, office, garage, fee item and user codes, and the login password,
-- which the server compares the same way) is declared COLLATE NOCASE, and so
-- are the indexes over them, so a lookup is a plain "col = ?" that keeps its
-- index. Codes are kept right-trimmed: the program trims what it writes and
-- binds, and a trigger trims whatever another writer leaves.
--
-- SQLite cannot change a column's collation in place: each table is rebuilt
-- (created anew, its rows copied with the codes right-trimmed, the old table
-- dropped and the new one renamed), keeping its keys and, for AUTOINCREMENT
-- tables, the last key handed out. Codes that differ only in letter case or
-- trailing blanks under one key stop the step; the database stays as it was.


-- 员工档案
CREATE TABLE 员工档案_nocase (
    工号 TEXT COLLATE NOCASE PRIMARY KEY,
    姓名 TEXT,
    帐号密码 TEXT COLLATE NOCASE,
    离职日期 TEXT
);
INSERT INTO 员工档案_nocase (工号, 姓名, 帐号密码, 离职日期)
SELECT RTRIM(工号), 姓名, RTRIM(帐号密码), 离职日期 FROM 员工档案;
DROP TABLE 员工档案;
ALTER TABLE 员工档案_nocase RENAME TO 员工档案;
CREATE TRIGGER tr_员工档案_trim_insert AFTER INSERT ON 员工档案
WHEN length(NEW.工号) <> length(RTRIM(NEW.工号)) OR length(NEW.帐号密码) <> length(RTRIM(NEW.帐号密码))
BEGIN UPDATE 员工档案 SET 工号 = RTRIM(工号), 帐号密码 = RTRIM(帐号密码) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_员工档案_trim_update AFTER UPDATE OF 工号, 帐号密码 ON 员工档案
WHEN length(NEW.工号) <> length(RTRIM(NEW.工号)) OR length(NEW.帐号密码) <> length(RTRIM(NEW.帐号密码))
BEGIN UPDATE 员工档案 SET 工号 = RTRIM(工号), 帐号密码 = RTRIM(帐号密码) WHERE rowid = NEW.rowid; END;

-- 职能部门类别
CREATE TABLE 职能部门类别_nocase (
    部门类别代号 TEXT COLLATE NOCASE PRIMARY KEY,
    部门类别名称 TEXT
);
INSERT INTO 职能部门类别_nocase (部门类别代号, 部门类别名称)
SELECT RTRIM(部门类别代号), 部门类别名称 FROM 职能部门类别;
DROP TABLE 职能部门类别;
ALTER TABLE 职能部门类别_nocase RENAME TO 职能部门类别;
CREATE TRIGGER tr_职能部门类别_trim_insert AFTER INSERT ON 职能部门类别
WHEN length(NEW.部门类别代号) <> length(RTRIM(NEW.部门类别代号))
BEGIN UPDATE 职能部门类别 SET 部门类别代号 = RTRIM(部门类别代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_职能部门类别_trim_update AFTER UPDATE OF 部门类别代号 ON 职能部门类别
WHEN length(NEW.部门类别代号) <> length(RTRIM(NEW.部门类别代号))
BEGIN UPDATE 职能部门类别 SET 部门类别代号 = RTRIM(部门类别代号) WHERE rowid = NEW.rowid; END;

-- 职能部门new
CREATE TABLE 职能部门new_nocase (
    职能部门编号 TEXT COLLATE NOCASE PRIMARY KEY,
    职能部门名称 TEXT,
    职能部门类别代号 TEXT COLLATE NOCASE,
    终止日期 TEXT,
    显示协调位置 INTEGER
);
INSERT INTO 职能部门new_nocase (职能部门编号, 职能部门名称, 职能部门类别代号, 终止日期, 显示协调位置)
SELECT RTRIM(职能部门编号), 职能部门名称, RTRIM(职能部门类别代号), 终止日期, 显示协调位置 FROM 职能部门new;
DROP TABLE 职能部门new;
ALTER TABLE 职能部门new_nocase RENAME TO 职能部门new;
CREATE TRIGGER tr_职能部门new_trim_insert AFTER INSERT ON 职能部门new
WHEN length(NEW.职能部门编号) <> length(RTRIM(NEW.职能部门编号)) OR length(NEW.职能部门类别代号) <> length(RTRIM(NEW.职能部门类别代号))
BEGIN UPDATE 职能部门new SET 职能部门编号 = RTRIM(职能部门编号), 职能部门类别代号 = RTRIM(职能部门类别代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_职能部门new_trim_update AFTER UPDATE OF 职能部门编号, 职能部门类别代号 ON 职能部门new
WHEN length(NEW.职能部门编号) <> length(RTRIM(NEW.职能部门编号)) OR length(NEW.职能部门类别代号) <> length(RTRIM(NEW.职能部门类别代号))
BEGIN UPDATE 职能部门new SET 职能部门编号 = RTRIM(职能部门编号), 职能部门类别代号 = RTRIM(职能部门类别代号) WHERE rowid = NEW.rowid; END;

-- 岗位类别
CREATE TABLE 岗位类别_nocase (
    岗位类别编号 TEXT COLLATE NOCASE PRIMARY KEY,
    岗位类别名称 TEXT
);
INSERT INTO 岗位类别_nocase (岗位类别编号, 岗位类别名称)
SELECT RTRIM(岗位类别编号), 岗位类别名称 FROM 岗位类别;
DROP TABLE 岗位类别;
ALTER TABLE 岗位类别_nocase RENAME TO 岗位类别;
CREATE TRIGGER tr_岗位类别_trim_insert AFTER INSERT ON 岗位类别
WHEN length(NEW.岗位类别编号) <> length(RTRIM(NEW.岗位类别编号))
BEGIN UPDATE 岗位类别 SET 岗位类别编号 = RTRIM(岗位类别编号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_岗位类别_trim_update AFTER UPDATE OF 岗位类别编号 ON 岗位类别
WHEN length(NEW.岗位类别编号) <> length(RTRIM(NEW.岗位类别编号))
BEGIN UPDATE 岗位类别 SET 岗位类别编号 = RTRIM(岗位类别编号) WHERE rowid = NEW.rowid; END;

-- 岗位信息new
CREATE TABLE 岗位信息new_nocase (
    岗位代号 TEXT COLLATE NOCASE PRIMARY KEY,
    岗位名称 TEXT,
    职能部门代号 TEXT COLLATE NOCASE,
    岗位类别代号 TEXT COLLATE NOCASE,
    工号 TEXT COLLATE NOCASE,
    部门主管 INTEGER DEFAULT 0,
    起始日期 TEXT,
    终止日期 TEXT,
    终止原因 TEXT
);
INSERT INTO 岗位信息new_nocase (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管, 起始日期, 终止日期, 终止原因)
SELECT RTRIM(岗位代号), 岗位名称, RTRIM(职能部门代号), RTRIM(岗位类别代号), RTRIM(工号), 部门主管, 起始日期, 终止日期, 终止原因 FROM 岗位信息new;
DROP TABLE 岗位信息new;
ALTER TABLE 岗位信息new_nocase RENAME TO 岗位信息new;
CREATE TRIGGER tr_岗位信息new_trim_insert AFTER INSERT ON 岗位信息new
WHEN length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号)) OR length(NEW.职能部门代号) <> length(RTRIM(NEW.职能部门代号)) OR length(NEW.岗位类别代号) <> length(RTRIM(NEW.岗位类别代号)) OR length(NEW.工号) <> length(RTRIM(NEW.工号))
BEGIN UPDATE 岗位信息new SET 岗位代号 = RTRIM(岗位代号), 职能部门代号 = RTRIM(职能部门代号), 岗位类别代号 = RTRIM(岗位类别代号), 工号 = RTRIM(工号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_岗位信息new_trim_update AFTER UPDATE OF 岗位代号, 职能部门代号, 岗位类别代号, 工号 ON 岗位信息new
WHEN length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号)) OR length(NEW.职能部门代号) <> length(RTRIM(NEW.职能部门代号)) OR length(NEW.岗位类别代号) <> length(RTRIM(NEW.岗位类别代号)) OR length(NEW.工号) <> length(RTRIM(NEW.工号))
BEGIN UPDATE 岗位信息new SET 岗位代号 = RTRIM(岗位代号), 职能部门代号 = RTRIM(职能部门代号), 岗位类别代号 = RTRIM(岗位类别代号), 工号 = RTRIM(工号) WHERE rowid = NEW.rowid; END;

-- 岗位员工new
CREATE TABLE 岗位员工new_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    员工代号 TEXT COLLATE NOCASE NOT NULL,
    岗位代号 TEXT COLLATE NOCASE NOT NULL,
    主要岗位 INTEGER DEFAULT 0,
    入岗日期 TEXT,
    离岗日期 TEXT
);
INSERT INTO 岗位员工new_nocase (ID, 员工代号, 岗位代号, 主要岗位, 入岗日期, 离岗日期)
SELECT ID, RTRIM(员工代号), RTRIM(岗位代号), 主要岗位, 入岗日期, 离岗日期 FROM 岗位员工new;
DELETE FROM sqlite_sequence WHERE name = '岗位员工new_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '岗位员工new_nocase', seq FROM sqlite_sequence WHERE name = '岗位员工new';
DROP TABLE 岗位员工new;
ALTER TABLE 岗位员工new_nocase RENAME TO 岗位员工new;
CREATE INDEX ix_岗位员工new_员工 ON 岗位员工new (员工代号 COLLATE NOCASE);
CREATE TRIGGER tr_岗位员工new_trim_insert AFTER INSERT ON 岗位员工new
WHEN length(NEW.员工代号) <> length(RTRIM(NEW.员工代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 岗位员工new SET 员工代号 = RTRIM(员工代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_岗位员工new_trim_update AFTER UPDATE OF 员工代号, 岗位代号 ON 岗位员工new
WHEN length(NEW.员工代号) <> length(RTRIM(NEW.员工代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 岗位员工new SET 员工代号 = RTRIM(员工代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;

-- 岗位权限设置
CREATE TABLE 岗位权限设置_nocase (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    组代号 TEXT COLLATE NOCASE NOT NULL,
    岗位代号 TEXT COLLATE NOCASE NOT NULL,
    授权 INTEGER DEFAULT 0
);
INSERT INTO 岗位权限设置_nocase (id, 组代号, 岗位代号, 授权)
SELECT id, RTRIM(组代号), RTRIM(岗位代号), 授权 FROM 岗位权限设置;
DELETE FROM sqlite_sequence WHERE name = '岗位权限设置_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '岗位权限设置_nocase', seq FROM sqlite_sequence WHERE name = '岗位权限设置';
DROP TABLE 岗位权限设置;
ALTER TABLE 岗位权限设置_nocase RENAME TO 岗位权限设置;
CREATE INDEX ix_岗位权限设置_岗位 ON 岗位权限设置 (岗位代号 COLLATE NOCASE);
CREATE TRIGGER tr_岗位权限设置_trim_insert AFTER INSERT ON 岗位权限设置
WHEN length(NEW.组代号) <> length(RTRIM(NEW.组代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 岗位权限设置 SET 组代号 = RTRIM(组代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_岗位权限设置_trim_update AFTER UPDATE OF 组代号, 岗位代号 ON 岗位权限设置
WHEN length(NEW.组代号) <> length(RTRIM(NEW.组代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 岗位权限设置 SET 组代号 = RTRIM(组代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;

-- GroupPrivilege
CREATE TABLE GroupPrivilege_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID TEXT COLLATE NOCASE NOT NULL,
    FormName TEXT NOT NULL,
    Popedom INTEGER DEFAULT 0
);
INSERT INTO GroupPrivilege_nocase (ID, GroupID, FormName, Popedom)
SELECT ID, RTRIM(GroupID), FormName, Popedom FROM GroupPrivilege;
DELETE FROM sqlite_sequence WHERE name = 'GroupPrivilege_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT 'GroupPrivilege_nocase', seq FROM sqlite_sequence WHERE name = 'GroupPrivilege';
DROP TABLE GroupPrivilege;
ALTER TABLE GroupPrivilege_nocase RENAME TO GroupPrivilege;
CREATE INDEX ix_GroupPrivilege_GroupID ON GroupPrivilege (GroupID COLLATE NOCASE);
CREATE TRIGGER tr_GroupPrivilege_trim_insert AFTER INSERT ON GroupPrivilege
WHEN length(NEW.GroupID) <> length(RTRIM(NEW.GroupID))
BEGIN UPDATE GroupPrivilege SET GroupID = RTRIM(GroupID) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_GroupPrivilege_trim_update AFTER UPDATE OF GroupID ON GroupPrivilege
WHEN length(NEW.GroupID) <> length(RTRIM(NEW.GroupID))
BEGIN UPDATE GroupPrivilege SET GroupID = RTRIM(GroupID) WHERE rowid = NEW.rowid; END;

-- 专项审核权限表
CREATE TABLE 专项审核权限表_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    类型 TEXT,
    部门代号 TEXT COLLATE NOCASE,
    岗位代号 TEXT COLLATE NOCASE
);
INSERT INTO 专项审核权限表_nocase (ID, 类型, 部门代号, 岗位代号)
SELECT ID, 类型, RTRIM(部门代号), RTRIM(岗位代号) FROM 专项审核权限表;
DELETE FROM sqlite_sequence WHERE name = '专项审核权限表_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '专项审核权限表_nocase', seq FROM sqlite_sequence WHERE name = '专项审核权限表';
DROP TABLE 专项审核权限表;
ALTER TABLE 专项审核权限表_nocase RENAME TO 专项审核权限表;
CREATE INDEX ix_专项审核权限表_部门岗位 ON 专项审核权限表 (部门代号 COLLATE NOCASE, 岗位代号 COLLATE NOCASE);
CREATE TRIGGER tr_专项审核权限表_trim_insert AFTER INSERT ON 专项审核权限表
WHEN length(NEW.部门代号) <> length(RTRIM(NEW.部门代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 专项审核权限表 SET 部门代号 = RTRIM(部门代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_专项审核权限表_trim_update AFTER UPDATE OF 部门代号, 岗位代号 ON 专项审核权限表
WHEN length(NEW.部门代号) <> length(RTRIM(NEW.部门代号)) OR length(NEW.岗位代号) <> length(RTRIM(NEW.岗位代号))
BEGIN UPDATE 专项审核权限表 SET 部门代号 = RTRIM(部门代号), 岗位代号 = RTRIM(岗位代号) WHERE rowid = NEW.rowid; END;

-- 设置管理处
CREATE TABLE 设置管理处_nocase (
    GYD_DH TEXT COLLATE NOCASE PRIMARY KEY,
    GYD_Name TEXT,
    对应部门代号 TEXT COLLATE NOCASE,
    编号字 TEXT,
    起始编号 INTEGER
);
INSERT INTO 设置管理处_nocase (GYD_DH, GYD_Name, 对应部门代号, 编号字, 起始编号)
SELECT RTRIM(GYD_DH), GYD_Name, RTRIM(对应部门代号), 编号字, 起始编号 FROM 设置管理处;
DROP TABLE 设置管理处;
ALTER TABLE 设置管理处_nocase RENAME TO 设置管理处;
CREATE INDEX ix_设置管理处_部门 ON 设置管理处 (对应部门代号 COLLATE NOCASE);
CREATE TRIGGER tr_设置管理处_trim_insert AFTER INSERT ON 设置管理处
WHEN length(NEW.GYD_DH) <> length(RTRIM(NEW.GYD_DH)) OR length(NEW.对应部门代号) <> length(RTRIM(NEW.对应部门代号))
BEGIN UPDATE 设置管理处 SET GYD_DH = RTRIM(GYD_DH), 对应部门代号 = RTRIM(对应部门代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_设置管理处_trim_update AFTER UPDATE OF GYD_DH, 对应部门代号 ON 设置管理处
WHEN length(NEW.GYD_DH) <> length(RTRIM(NEW.GYD_DH)) OR length(NEW.对应部门代号) <> length(RTRIM(NEW.对应部门代号))
BEGIN UPDATE 设置管理处 SET GYD_DH = RTRIM(GYD_DH), 对应部门代号 = RTRIM(对应部门代号) WHERE rowid = NEW.rowid; END;

-- SETUPSFXM
CREATE TABLE SETUPSFXM_nocase (
    DH TEXT COLLATE NOCASE PRIMARY KEY,
    XM TEXT,
    收费类别 TEXT,
    终止日期 TEXT
);
INSERT INTO SETUPSFXM_nocase (DH, XM, 收费类别, 终止日期)
SELECT RTRIM(DH), XM, 收费类别, 终止日期 FROM SETUPSFXM;
DROP TABLE SETUPSFXM;
ALTER TABLE SETUPSFXM_nocase RENAME TO SETUPSFXM;
CREATE TRIGGER tr_SETUPSFXM_trim_insert AFTER INSERT ON SETUPSFXM
WHEN length(NEW.DH) <> length(RTRIM(NEW.DH))
BEGIN UPDATE SETUPSFXM SET DH = RTRIM(DH) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_SETUPSFXM_trim_update AFTER UPDATE OF DH ON SETUPSFXM
WHEN length(NEW.DH) <> length(RTRIM(NEW.DH))
BEGIN UPDATE SETUPSFXM SET DH = RTRIM(DH) WHERE rowid = NEW.rowid; END;

-- 事务记录
CREATE TABLE 事务记录_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    代号 TEXT COLLATE NOCASE,
    日期 TEXT,
    操作 TEXT,
    表名 TEXT,
    窗体 TEXT
);
INSERT INTO 事务记录_nocase (ID, 代号, 日期, 操作, 表名, 窗体)
SELECT ID, RTRIM(代号), 日期, 操作, 表名, 窗体 FROM 事务记录;
DELETE FROM sqlite_sequence WHERE name = '事务记录_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '事务记录_nocase', seq FROM sqlite_sequence WHERE name = '事务记录';
DROP TABLE 事务记录;
ALTER TABLE 事务记录_nocase RENAME TO 事务记录;
CREATE TRIGGER tr_事务记录_trim_insert AFTER INSERT ON 事务记录
WHEN length(NEW.代号) <> length(RTRIM(NEW.代号))
BEGIN UPDATE 事务记录 SET 代号 = RTRIM(代号) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_事务记录_trim_update AFTER UPDATE OF 代号 ON 事务记录
WHEN length(NEW.代号) <> length(RTRIM(NEW.代号))
BEGIN UPDATE 事务记录 SET 代号 = RTRIM(代号) WHERE rowid = NEW.rowid; END;

-- 车型
CREATE TABLE 车型_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车型 TEXT,
    种类 TEXT,
    限停 TEXT,
    车牌颜色 TEXT,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT COLLATE NOCASE
);
INSERT INTO 车型_nocase (ID, 车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, CZY_ID)
SELECT ID, 车型, 种类, 限停, 车牌颜色, updatedate, interacted, Sc, RTRIM(CZY_ID) FROM 车型;
DELETE FROM sqlite_sequence WHERE name = '车型_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '车型_nocase', seq FROM sqlite_sequence WHERE name = '车型';
DROP TABLE 车型;
ALTER TABLE 车型_nocase RENAME TO 车型;
CREATE TRIGGER tr_车型_trim_insert AFTER INSERT ON 车型
WHEN length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车型 SET CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_车型_trim_update AFTER UPDATE OF CZY_ID ON 车型
WHEN length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车型 SET CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;

-- 车库名
CREATE TABLE 车库名_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    管理处 TEXT COLLATE NOCASE,
    车库编号 TEXT COLLATE NOCASE,
    车库名 TEXT,
    说明 TEXT,
    容量 INTEGER CHECK (容量 BETWEEN -32768 AND 32767),
    车位编号字 TEXT,
    收费项目 TEXT COLLATE NOCASE,
    无固定车位收费标准 REAL,
    主管审批 INTEGER DEFAULT 0,
    updatedate TEXT,
    interacted INTEGER DEFAULT 0,
    Sc INTEGER DEFAULT 0,
    CZY_ID TEXT COLLATE NOCASE
);
INSERT INTO 车库名_nocase (ID, 管理处, 车库编号, 车库名, 说明, 容量, 车位编号字, 收费项目, 无固定车位收费标准, 主管审批, updatedate, interacted, Sc, CZY_ID)
SELECT ID, RTRIM(管理处), RTRIM(车库编号), 车库名, 说明, 容量, 车位编号字, RTRIM(收费项目), 无固定车位收费标准, 主管审批, updatedate, interacted, Sc, RTRIM(CZY_ID) FROM 车库名;
DELETE FROM sqlite_sequence WHERE name = '车库名_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '车库名_nocase', seq FROM sqlite_sequence WHERE name = '车库名';
DROP TABLE 车库名;
ALTER TABLE 车库名_nocase RENAME TO 车库名;
CREATE INDEX ix_车库名_管理处 ON 车库名 (管理处 COLLATE NOCASE, 车库编号 COLLATE NOCASE);
CREATE TRIGGER tr_车库名_trim_insert AFTER INSERT ON 车库名
WHEN length(NEW.管理处) <> length(RTRIM(NEW.管理处)) OR length(NEW.车库编号) <> length(RTRIM(NEW.车库编号)) OR length(NEW.收费项目) <> length(RTRIM(NEW.收费项目)) OR length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车库名 SET 管理处 = RTRIM(管理处), 车库编号 = RTRIM(车库编号), 收费项目 = RTRIM(收费项目), CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_车库名_trim_update AFTER UPDATE OF 管理处, 车库编号, 收费项目, CZY_ID ON 车库名
WHEN length(NEW.管理处) <> length(RTRIM(NEW.管理处)) OR length(NEW.车库编号) <> length(RTRIM(NEW.车库编号)) OR length(NEW.收费项目) <> length(RTRIM(NEW.收费项目)) OR length(NEW.CZY_ID) <> length(RTRIM(NEW.CZY_ID))
BEGIN UPDATE 车库名 SET 管理处 = RTRIM(管理处), 车库编号 = RTRIM(车库编号), 收费项目 = RTRIM(收费项目), CZY_ID = RTRIM(CZY_ID) WHERE rowid = NEW.rowid; END;

-- 车库临停计费标准
CREATE TABLE 车库临停计费标准_nocase (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    车库ID INTEGER,
    免费时间 NUMERIC,
    零点计费 INTEGER,
    计零点时间 NUMERIC,
    上限额 NUMERIC,
    时段计费标准 TEXT,
    收费项目 TEXT COLLATE NOCASE
);
INSERT INTO 车库临停计费标准_nocase (ID, 车库ID, 免费时间, 零点计费, 计零点时间, 上限额, 时段计费标准, 收费项目)
SELECT ID, 车库ID, 免费时间, 零点计费, 计零点时间, 上限额, 时段计费标准, RTRIM(收费项目) FROM 车库临停计费标准;
DELETE FROM sqlite_sequence WHERE name = '车库临停计费标准_nocase';
INSERT INTO sqlite_sequence (name, seq) SELECT '车库临停计费标准_nocase', seq FROM sqlite_sequence WHERE name = '车库临停计费标准';
DROP TABLE 车库临停计费标准;
ALTER TABLE 车库临停计费标准_nocase RENAME TO 车库临停计费标准;
CREATE UNIQUE INDEX ux_车库临停计费标准_车库 ON 车库临停计费标准 (车库ID);
CREATE TRIGGER tr_车库临停计费标准_trim_insert AFTER INSERT ON 车库临停计费标准
WHEN length(NEW.收费项目) <> length(RTRIM(NEW.收费项目))
BEGIN UPDATE 车库临停计费标准 SET 收费项目 = RTRIM(收费项目) WHERE rowid = NEW.rowid; END;
CREATE TRIGGER tr_车库临停计费标准_trim_update AFTER UPDATE OF 收费项目 ON 车库临停计费标准
WHEN length(NEW.收费项目) <> length(RTRIM(NEW.收费项目))
BEGIN UPDATE 车库临停计费标准 SET 收费项目 = RTRIM(收费项目) WHERE rowid = NEW.rowid; END;
