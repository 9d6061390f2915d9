-- Collections for the two collection reports in 2024: receipts by every
-- listed payment method, several months received at one instant, a month
-- paid in part (a difference row still open), and owner receivables of
-- two spaces of garage 1, the first quarter collected.
UPDATE WYZJ SET 收款方式 = '微信', ZJ_SKRQ = '2024-02-05 10:12:00' WHERE DJ_ID = 2 AND ZJ_CNY = '202402';
UPDATE WYZJ SET 收款方式 = '支付宝', ZJ_SKRQ = '2024-03-05 16:40:00' WHERE DJ_ID = 2 AND ZJ_CNY = '202403';
UPDATE WYZJ SET 收款方式 = '微信' WHERE DJ_ID = 7 AND ZJ_CNY = '202403';
-- Three months of the company's space paid by one bank transfer.
UPDATE WYZJ SET ZJ_SKRQ = '2024-04-08 10:20:00', 收款方式 = '银行转账', 收款人 = '张丽', 收入 = ZJ_JE, CZY_ID = '1001'
WHERE DJ_ID = 3 AND ZJ_LX = '0501' AND ZJ_CNY IN ('202404', '202405', '202406');
UPDATE WYZJ SET ZJ_SKRQ = '2024-05-06 15:30:00', 收款方式 = '微信', 收款人 = '张丽', 收入 = ZJ_JE, CZY_ID = '1001'
WHERE DJ_ID = 4 AND ZJ_CNY = '202405';
UPDATE WYZJ SET ZJ_SKRQ = '2024-06-03 09:05:00', 收款方式 = '现金', 收款人 = '张丽', 收入 = ZJ_JE, CZY_ID = '1001'
WHERE DJ_ID = 2 AND ZJ_CNY = '202406';
-- June of registration 2 was raised by 20 after its receipt: that part is still open.
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_BDRQ, updatedate, CZY_ID) VALUES (2, '202406', '0501', 20, '2024-06-20', '2024-06-20 09:00:00', '1001');
-- Temporary-parking fee of the company's space for March, paid by Alipay.
UPDATE WYZJ SET ZJ_SKRQ = '2024-03-12 11:00:00', 收款方式 = '支付宝', 收款人 = '张丽', 收入 = ZJ_JE, CZY_ID = '1001'
WHERE DJ_ID = 3 AND ZJ_LX = '0502' AND ZJ_CNY = '202403';

-- Owner receivables of spaces 001 and 002.
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, '202401', '0501', 80, '2024-01-10 09:00:00', '现金', '张丽', 80, '2024-01-10', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, '202402', '0501', 80, '2024-01-10 09:00:00', '现金', '张丽', 80, '2024-01-10', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, '202403', '0501', 80, '2024-01-10 09:00:00', '现金', '张丽', 80, '2024-01-10', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, updatedate, CZY_ID) VALUES (1, '202404', '0501', 80, '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, updatedate, CZY_ID) VALUES (1, '202405', '0501', 80, '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, updatedate, CZY_ID) VALUES (1, '202406', '0501', 80, '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (2, '202401', '0501', 80, '2024-01-15 14:20:00', '微信', '张丽', 80, '2024-01-15', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (2, '202402', '0501', 80, '2024-02-14 14:20:00', '微信', '张丽', 80, '2024-02-14', '1001');
INSERT INTO WYZJ (CW_ID, ZJ_CNY, ZJ_LX, ZJ_JE, updatedate, CZY_ID) VALUES (2, '202403', '0501', 80, '2024-03-01 08:00:00', '1001');
