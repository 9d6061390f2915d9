-- The suite's staff, office, fee-item and permission tables, and the audit trail.

CREATE TABLE 员工档案 (
    工号 TEXT PRIMARY KEY,
    姓名 TEXT,
    帐号密码 TEXT,
    离职日期 TEXT
);

CREATE TABLE 职能部门类别 (
    部门类别代号 TEXT PRIMARY KEY,
    部门类别名称 TEXT
);

CREATE TABLE 职能部门new (
    职能部门编号 TEXT PRIMARY KEY,
    职能部门名称 TEXT,
    职能部门类别代号 TEXT,
    终止日期 TEXT,
    显示协调位置 INTEGER
);

CREATE TABLE 岗位类别 (
    岗位类别编号 TEXT PRIMARY KEY,
    岗位类别名称 TEXT
);

CREATE TABLE 岗位信息new (
    岗位代号 TEXT PRIMARY KEY,
    岗位名称 TEXT,
    职能部门代号 TEXT,
    岗位类别代号 TEXT,
    工号 TEXT,
    部门主管 INTEGER DEFAULT 0,
    起始日期 TEXT,
    终止日期 TEXT,
    终止原因 TEXT
);

CREATE TABLE 岗位员工new (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    员工代号 TEXT NOT NULL,
    岗位代号 TEXT NOT NULL,
    主要岗位 INTEGER DEFAULT 0,
    入岗日期 TEXT,
    离岗日期 TEXT
);
CREATE INDEX ix_岗位员工new_员工 ON 岗位员工new (员工代号);

CREATE TABLE 岗位权限设置 (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    组代号 TEXT NOT NULL,
    岗位代号 TEXT NOT NULL,
    授权 INTEGER DEFAULT 0
);

CREATE TABLE GroupPrivilege (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GroupID TEXT NOT NULL,
    FormName TEXT NOT NULL,
    Popedom INTEGER DEFAULT 0
);

CREATE TABLE 专项审核权限表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    类型 TEXT,
    部门代号 TEXT,
    岗位代号 TEXT
);

CREATE TABLE 设置管理处 (
    GYD_DH TEXT PRIMARY KEY,
    GYD_Name TEXT,
    对应部门代号 TEXT,
    编号字 TEXT,
    起始编号 INTEGER
);

CREATE TABLE SETUPSFXM (
    DH TEXT PRIMARY KEY,
    XM TEXT,
    收费类别 TEXT,
    终止日期 TEXT
);

CREATE TABLE 事务记录 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    代号 TEXT,
    日期 TEXT,
    操作 TEXT,
    表名 TEXT,
    窗体 TEXT
);
