-- The cashier's demo: the east office's tax settings (the
-- non-motor item has none, so it is taxed at 0), ticket types, and
-- receivable months around the day the demo database is made, so the
-- cashier shows paid, due and coming months.
UPDATE SETUPSFXM SET 对应科目 = '600101' WHERE DH = '0501';
UPDATE SETUPSFXM SET 对应科目 = '600102' WHERE DH = '0502';
UPDATE SETUPSFXM SET 对应科目 = '600103' WHERE DH = '0503';

INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0501', '222101', '3040502020200000000', '停车服务费', 6);
INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('01', '0502', '222101', '3040502020200000000', '临时停车服务费', 6);
INSERT INTO 税控盘收费项目设置 (管理处, DH, 应税科目, SKDH, SKXM, 税率) VALUES ('02', '0501', '222101', '3040502020200000000', '停车服务费', 9);

INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES ('01', '增值税普通发票', 0, 8, 0);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES ('02', '收款收据', 0, 3, 0);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES ('03', '停车费定额发票', 0, 1, 1);

-- 陈明 (1): paid up to three months ago, the last three months due, three coming.
UPDATE WYZJ SET ZJ_SKRQ = substr(ZJ_CNY, 1, 4) || '-' || substr(ZJ_CNY, 5, 2) || '-05', 收款方式 = '现金', 收款人 = '张丽', 收入 = 300
WHERE DJ_ID = 1 AND ZJ_CNY IN ('202404', '202405', '202406');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID)
WITH RECURSIVE m(k) AS (SELECT -120 UNION ALL SELECT k + 1 FROM m WHERE k < 3)
SELECT 1, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0501', 300, '叁佰圆整',
       CASE WHEN k <= -3 THEN strftime('%Y-%m-05', 'now', 'localtime', 'start of month', k || ' months') END,
       CASE WHEN k <= -3 THEN '现金' END, CASE WHEN k <= -3 THEN '张丽' END, CASE WHEN k <= -3 THEN 300 END,
       strftime('%Y-%m-01 08:00:00', 'now', 'localtime', 'start of month', k || ' months'), '1001'
FROM m WHERE strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months') > '202406';

-- 南岭贸易公司 (3): two items, both paid ahead into next month but the
-- temporary-parking item of next month, which is still open.
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID)
WITH RECURSIVE m(k) AS (SELECT -120 UNION ALL SELECT k + 1 FROM m WHERE k < 1)
SELECT 3, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0501', 350, '叁佰伍拾圆整',
       strftime('%Y-%m-01 08:00:00', 'now', 'localtime', 'start of month', k || ' months'), '1001'
FROM m WHERE strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months') > '202406';
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID)
WITH RECURSIVE m(k) AS (SELECT -120 UNION ALL SELECT k + 1 FROM m WHERE k < 1)
SELECT 3, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0502', 50, '伍拾圆整',
       strftime('%Y-%m-01 08:00:00', 'now', 'localtime', 'start of month', k || ' months'), '1001'
FROM m WHERE strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months') >= '202403';
UPDATE WYZJ SET ZJ_SKRQ = strftime('%Y-%m-%d', 'now', 'localtime', '-1 days'), 收款方式 = '银行转账', 收款人 = '张丽'
WHERE DJ_ID = 3 AND ZJ_SKRQ IS NULL
  AND NOT (ZJ_LX = '0502' AND ZJ_CNY = strftime('%Y%m', 'now', 'localtime', 'start of month', '1 months'));

-- 韩梅 (7): non-motor parking without tax settings, never paid: last
-- month and this month due, two coming.
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID)
WITH RECURSIVE m(k) AS (SELECT -1 UNION ALL SELECT k + 1 FROM m WHERE k < 2)
SELECT 7, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0503', 30, '叁拾圆整',
       strftime('%Y-%m-01 08:00:00', 'now', 'localtime', 'start of month', k || ' months'), '1001'
FROM m;

-- 曹颖 (9): never paid; a discount from this month on makes a second line.
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID)
WITH RECURSIVE m(k) AS (SELECT -2 UNION ALL SELECT k + 1 FROM m WHERE k < 2)
SELECT 9, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0501',
       CASE WHEN k < 0 THEN 300 ELSE 270 END, CASE WHEN k < 0 THEN '叁佰圆整' ELSE '贰佰柒拾圆整' END,
       strftime('%Y-%m-01 08:00:00', 'now', 'localtime', 'start of month', k || ' months'), '1001'
FROM m;
