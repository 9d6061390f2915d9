-- The ticket type the cashier files its electronic invoices under; their
-- book (the invoice code the service gives) is made with the first one.
INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES ('09', '增值税电子发票', 0, 8, 0);
