-- Payment methods in the order the desks list them.
INSERT INTO 收款方式列表 (收款方式) VALUES ('现金');
INSERT INTO 收款方式列表 (收款方式) VALUES ('微信');
INSERT INTO 收款方式列表 (收款方式) VALUES ('支付宝');
INSERT INTO 收款方式列表 (收款方式) VALUES ('银行转账');
