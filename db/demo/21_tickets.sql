-- The cashier's ticket stock: the east office (D01) drew a book of
-- ordinary invoices and a book of receipts, the west office (D02) a book
-- of ordinary invoices that the east office may use as well; a returned
-- book is not offered. The east office numbers its own parking receipts.
-- The east office closed its books at the end of the month before last.
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP2024A', '01');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP2024B', '01');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('SJ2024A', '02');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('FP2023Z', '01');

INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY0001', 'D01');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY0002', 'D02');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0001', 'FP2024A', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0001', 'SJ2024A', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0001', 'FP2023Z', NULL, '2024-01-10');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0002', 'FP2024B', NULL, NULL);
INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02');

-- Fifty numbers a book; the first few of the east office's invoices are
-- issued and one is voided.
INSERT INTO 票据 (入库单编号, 票据编号)
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 50)
SELECT b.code, printf('%08d', b.start + n.k) FROM n,
       (SELECT 'FP2024A' AS code, 3001000 AS start UNION ALL SELECT 'FP2024B', 3002000
        UNION ALL SELECT 'SJ2024A', 0 UNION ALL SELECT 'FP2023Z', 2001000) AS b;
UPDATE 票据 SET 开票部门编号 = 'D01', 开票日期 = date('now', 'localtime', '-20 days'), 开票人 = '张丽', 付款人 = '陈明【粤A12345】',
       金额 = 300, 税额 = 16.98, 管理处 = '01', 无需打印票据 = 1, 预开 = 0, 收款日期 = date('now', 'localtime', '-20 days'),
       收款人 = '张丽', 收款方式 = '现金'
WHERE 入库单编号 = 'FP2024A' AND 票据编号 IN ('03001001', '03001002', '03001003');
UPDATE 票据 SET 作废日期 = date('now', 'localtime', '-19 days'), 作废原因 = '打印错误', 作废人 = '1001'
WHERE 入库单编号 = 'FP2024A' AND 票据编号 = '03001004';

INSERT INTO 票据自定义格式 (部门编号, 格式名称, 高, 宽, 编号字, 票据管理) VALUES ('D01', '停车费收据', 140, 210, 'DQSJ', 0);

INSERT INTO 封帐 (职能部门代号, 封帐日期) VALUES ('D01', date('now', 'localtime', 'start of month', '-1 months', '-1 days'));
