-- An owner period ready to be settled on 车位设置 (space 004 of 一号车库, 吴婷):
-- the last two months paid, this month unpaid (adjusted), next month paid
-- ahead (refunded) and the month after unpaid (deleted); nothing is due.
WITH RECURSIVE m(k) AS (SELECT -2 UNION ALL SELECT k + 1 FROM m WHERE k < 2)
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID)
SELECT 6, strftime('%Y%m', 'now', 'localtime', 'start of month', k || ' months'), '0501', 80,
       CASE WHEN k IN (-2, -1, 1) THEN strftime('%Y-%m-03 09:30:00', 'now', 'localtime', 'start of month', '-2 months') END,
       CASE WHEN k IN (-2, -1, 1) THEN '现金' END, CASE WHEN k IN (-2, -1, 1) THEN '张丽' END,
       CASE WHEN k IN (-2, -1, 1) THEN 80 END,
       strftime('%Y-%m-03 09:30:00', 'now', 'localtime', 'start of month', '-2 months'), '1001'
FROM m;

-- The refund vouchers of the management offices' settlements go first to the
-- office's head post, then to the finance step.
INSERT INTO 报销审批路径设置 (ID, 审批路径代号, 审批路径名称, 本部门主管审批, 本部门审批岗位, 报销部门类别代号, 报销类别)
VALUES (1, 'JZTK01', '管理处结账退款', 1, NULL, '01', '结账退款');
INSERT INTO 报销审批路径 (报销审批ID, 审批环节序号, 部门代号, 岗位代号) VALUES (1, '1', 'D02', 'P03');
