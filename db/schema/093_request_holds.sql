-- A request to an outside party holds what it is for: the months (类别 月份,
-- 对象ID the ZJ_ID) and tickets (类别 票据, 对象ID the 票据 ID) it pays or
-- invoices are taken in the same write as its journal row, one request a
-- month at a time (the key), and given back when the request ends. While a
-- month is held no road and no desk takes or invoices it.
CREATE TABLE 外部请求占用 (
    类别 TEXT NOT NULL,
    对象ID INTEGER NOT NULL,
    请求ID INTEGER NOT NULL,
    PRIMARY KEY (类别, 对象ID)
);

CREATE INDEX ix_外部请求占用_请求 ON 外部请求占用 (请求ID);

-- What the party gave back, each fact in a column of its own: the payment's
-- order numbers and time, the invoice's code and number, the printed book
-- and number. An order number, an invoice and a printed number are on record
-- once. 了结 says how a request done but unapplied was settled (已入账,
-- 已退款, 已作废, 已红冲). 主机, 进程号 and 进程标识 name the running program
-- that sent the request (a program gone leaves it to be settled at once);
-- 到期时间 is when its wait is surely over. 入账中 is 1 while the desk that
-- sent it is still recording what the party made.
ALTER TABLE 外部请求日志 ADD COLUMN 交易单号 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 商户订单号 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 支付时间 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 发票代码 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 发票号码 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 票据簿 TEXT COLLATE NOCASE;
ALTER TABLE 外部请求日志 ADD COLUMN 票据号 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 了结 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 主机 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 进程号 INTEGER;
ALTER TABLE 外部请求日志 ADD COLUMN 进程标识 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 到期时间 TEXT;
ALTER TABLE 外部请求日志 ADD COLUMN 入账中 INTEGER NOT NULL DEFAULT 0;
ALTER TABLE 外部请求日志 ADD COLUMN 上一请求ID INTEGER;

CREATE UNIQUE INDEX ux_外部请求日志_交易单号 ON 外部请求日志 (交易单号) WHERE 交易单号 IS NOT NULL;
CREATE UNIQUE INDEX ux_外部请求日志_发票 ON 外部请求日志 (发票代码, 发票号码) WHERE 发票号码 IS NOT NULL;
CREATE UNIQUE INDEX ux_外部请求日志_票据 ON 外部请求日志 (票据簿, 票据号) WHERE 票据号 IS NOT NULL;

-- The requests still without an outcome take their months now.
WITH RECURSIVE split(id, rest, one) AS (
    SELECT ID, 月份 || ',', NULL FROM 外部请求日志 WHERE 状态 IN ('已发送', '未知') AND 月份 IS NOT NULL
    UNION ALL
    SELECT id, substr(rest, instr(rest, ',') + 1), CAST(substr(rest, 1, instr(rest, ',') - 1) AS INTEGER)
    FROM split WHERE rest <> ''
)
INSERT OR IGNORE INTO 外部请求占用 (类别, 对象ID, 请求ID) SELECT '月份', one, id FROM split WHERE one IS NOT NULL;

-- The months a scan paid and no collection recorded, found when the cashier
-- opens: few, wherever they are in the ledger.
CREATE INDEX ix_WYZJ_扫码未收 ON WYZJ (交易订单号) WHERE 交易订单号 IS NOT NULL AND 交易订单号 <> '' AND ZJ_SKRQ IS NULL;
