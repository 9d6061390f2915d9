-- An owner period ready to be settled on 车位设置 (space 004 of 一号车库, 吴婷):
-- the last two months paid, this month unpaid (adjusted), next month paid
-- ahead (refunded) and the month after unpaid (deleted); nothing is due.
WITH RECURSIVE m(k) AS (SELECT -2 UNION ALL SELECT k + 1 FROM m WHERE k < 2)
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID)
SELECT 6, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0501', 80,
       CASE WHEN k IN (-2, -1, 1) THEN strftime('%Y-%m-03 09:30:00', 'now', 'localtime', 'start of month', '-2 months') END,
       CASE WHEN k IN (-2, -1, 1) THEN '现金' END, CASE WHEN k IN (-2, -1, 1) THEN '张丽' END,
       CASE WHEN k IN (-2, -1, 1) THEN 80 END,
       strftime('%Y/%m/03', 'now', 'localtime', 'start of month', '-2 months'), '1001'
FROM m;
