-- The approval of discount requests: the paths by discount-percent range and
-- their ordered steps (department and post), and for every submitted request
-- its own copy of the route and one approval row per step reached (a row
-- without 审批时间 is pending at its post). The decider is kept by name and
-- by code. 上级部门new is the suite's department hierarchy with history.

CREATE TABLE 停车费优惠签报审批路径设置 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE NOT NULL,
    名称 TEXT,
    大于 NUMERIC,
    小于 NUMERIC,
    流水号 INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_停车费优惠签报审批路径设置_编号 ON 停车费优惠签报审批路径设置 (编号);

CREATE TABLE 停车费优惠签报审批路径设置详细 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE,
    部门 TEXT COLLATE NOCASE,
    岗位 TEXT COLLATE NOCASE,
    序 INTEGER
);
CREATE INDEX ix_停车费优惠签报审批路径设置详细_编号 ON 停车费优惠签报审批路径设置详细 (编号, 序);

CREATE TABLE 停车费优惠签报审批路径 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE,
    序 INTEGER,
    部门 TEXT COLLATE NOCASE,
    岗位 TEXT COLLATE NOCASE
);
CREATE INDEX ix_停车费优惠签报审批路径_编号 ON 停车费优惠签报审批路径 (编号, 序);

CREATE TABLE 停车费优惠签报审批单 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    编号 TEXT COLLATE NOCASE,
    部门 TEXT COLLATE NOCASE,
    岗位 TEXT COLLATE NOCASE,
    序 INTEGER,
    审批人 TEXT,
    审批人代号 TEXT COLLATE NOCASE,
    审批意见 TEXT,
    审批时间 TEXT,
    审批结果 INTEGER
);
CREATE INDEX ix_停车费优惠签报审批单_岗位 ON 停车费优惠签报审批单 (岗位, 审批时间);
CREATE INDEX ix_停车费优惠签报审批单_编号 ON 停车费优惠签报审批单 (编号, 序);

CREATE TABLE IF NOT EXISTS 上级部门new (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    职能部门编号 TEXT COLLATE NOCASE,
    上级部门编号 TEXT COLLATE NOCASE,
    起始日期 TEXT
);
