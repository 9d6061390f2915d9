-- The further plates (group vehicles) of a registration. Rows are never
-- deleted: a removal sets 取消日期. 上传 is 0 while the row's state (new or
-- removed) is still to be sent to the parking cloud, 1 once it was accepted.
CREATE TABLE 车辆分组信息 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    登记ID INTEGER,
    牌照 TEXT COLLATE NOCASE,
    上传 INTEGER NOT NULL DEFAULT 0,
    取消日期 TEXT
);
CREATE INDEX ix_车辆分组信息_登记 ON 车辆分组信息 (登记ID);
