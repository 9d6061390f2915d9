-- The web services of the cashier: the named settings (the service
-- addresses "扫码支付接口URL" and "电子发票接口URL"), the wallet payments
-- taken by QR code, one row per payment and never read back, and the day a
-- ticket book came in (an e-invoice code is entered as a book when first seen).

CREATE TABLE IF NOT EXISTS 系统设置表 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    名称 TEXT COLLATE NOCASE,
    值 TEXT
);

CREATE TABLE 微信交易记录 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    交易单号 TEXT,
    管理处代号 TEXT COLLATE NOCASE,
    应收金额 NUMERIC,
    实收金额 NUMERIC,
    微信号 TEXT,
    类型 TEXT,
    日期 TEXT,
    DJ_ID INTEGER,
    商户订单号 TEXT,
    渠道 TEXT,
    收费方式 TEXT
);

ALTER TABLE 票据入库单 ADD COLUMN 入库时间 TEXT;
