-- What the settlement reads of a ticket type besides the cashier's columns:
-- its class ("发票" for invoices) and whether the ticket prints the summary,
-- the item, the unit price and the quantity of a line (1 = printed).
ALTER TABLE 票据类型 ADD COLUMN 类别 TEXT;
ALTER TABLE 票据类型 ADD COLUMN 摘要 INTEGER DEFAULT 0;
ALTER TABLE 票据类型 ADD COLUMN 项目 INTEGER DEFAULT 0;
ALTER TABLE 票据类型 ADD COLUMN 单价 INTEGER DEFAULT 0;
ALTER TABLE 票据类型 ADD COLUMN 数量 INTEGER DEFAULT 0;
