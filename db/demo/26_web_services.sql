-- The addresses of the cashier's web services: the stand-ins that
-- scripts/run starts on this loopback port (tolvane-fakeweb) pay every scan
-- and issue every e-invoice, but refuse a scanned code beginning with 102
-- and an invoice for the plate 粤A23456. Point the rows at a real service
-- to use that one.
INSERT INTO 系统设置表 (名称, 值) VALUES ('扫码支付接口URL', 'http://127.0.0.1:18480/qrpay');
INSERT INTO 系统设置表 (名称, 值) VALUES ('电子发票接口URL', 'http://127.0.0.1:18480/einvoice');
