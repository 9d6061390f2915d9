-- The addresses of the cashier's web services. Nothing listens on this
-- loopback port in the demo: 线上收款 opens its panel and a scan (or an
-- e-invoice) ends in the services' failure messages. Point the rows at a
-- real service (or one of your own on that port) to try them further.
INSERT INTO 系统设置表 (名称, 值) VALUES ('扫码支付接口URL', 'http://127.0.0.1:18480/qrpay');
INSERT INTO 系统设置表 (名称, 值) VALUES ('电子发票接口URL', 'http://127.0.0.1:18480/einvoice');
