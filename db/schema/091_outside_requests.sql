-- The journal of outside requests: one row for every request that moves
-- money or issues an invoice at an outside party (the QR payment, the
-- e-invoice, a VAT interface file, a tax-control print or refund), written
-- in a transaction of its own before the request leaves, so that it stays
-- whatever happens to the program meanwhile. Its 状态 is 已发送 until the
-- answer turns it 已完成 (结果: what was recorded) or 被拒绝; a request left
-- without an answer is 未知 until the operator records what the party's
-- records show. 未入账 is 1 while what the party did (money taken, an
-- invoice issued) is recorded but the months it was for were refused: to be
-- applied or refunded.
CREATE TABLE 外部请求日志 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    对方 TEXT NOT NULL,
    管理处代号 TEXT COLLATE NOCASE,
    DJ_ID INTEGER,
    CW_ID INTEGER,
    付款人 TEXT,
    月份 TEXT,
    票据 TEXT,
    金额 NUMERIC,
    代码 TEXT,
    操作员 TEXT COLLATE NOCASE,
    发送时间 TEXT NOT NULL,
    状态 TEXT NOT NULL,
    结果 TEXT,
    处理人 TEXT COLLATE NOCASE,
    处理时间 TEXT,
    未入账 INTEGER NOT NULL DEFAULT 0
);

CREATE INDEX ix_外部请求日志_管理处_状态 ON 外部请求日志 (管理处代号, 状态);
