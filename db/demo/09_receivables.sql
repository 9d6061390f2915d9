-- Demo receivables: the rows of the demo registrations' fee items (db/demo/08)
-- for the months generated so far (the cancelled registration for 2023, the
-- others from their registration month up to June 2024); the early months
-- are collected. Later months are left for the generation window.
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202401', '0501', 300, '叁佰圆整', '2024-01-05', '现金', '张丽', 300, '2024-01-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202402', '0501', 300, '叁佰圆整', '2024-02-05', '现金', '张丽', 300, '2024-02-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202403', '0501', 300, '叁佰圆整', '2024-03-05', '现金', '张丽', 300, '2024-03-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202404', '0501', 300, '叁佰圆整', '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202405', '0501', 300, '叁佰圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (1, NULL, NULL, NULL, '202406', '0501', 300, '叁佰圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (2, NULL, NULL, NULL, '202402', '0501', 260, '贰佰陆拾圆整', '2024-02-05', '现金', '张丽', 260, '2024-02-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (2, NULL, NULL, NULL, '202403', '0501', 260, '贰佰陆拾圆整', '2024-03-05', '现金', '张丽', 260, '2024-03-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (2, NULL, NULL, NULL, '202404', '0501', 260, '贰佰陆拾圆整', '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (2, NULL, NULL, NULL, '202405', '0501', 260, '贰佰陆拾圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (2, NULL, NULL, NULL, '202406', '0501', 260, '贰佰陆拾圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202403', '0501', 350, '叁佰伍拾圆整', '2024-03-05', '现金', '张丽', 350, '2024-03-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202404', '0501', 350, '叁佰伍拾圆整', '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202405', '0501', 350, '叁佰伍拾圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202406', '0501', 350, '叁佰伍拾圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (4, NULL, NULL, NULL, '202404', '0501', 300, '叁佰圆整', '2024-04-05', '现金', '张丽', 300, '2024-04-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (4, NULL, NULL, NULL, '202405', '0501', 300, '叁佰圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (4, NULL, NULL, NULL, '202406', '0501', 300, '叁佰圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (5, NULL, NULL, NULL, '202405', '0501', 250, '贰佰伍拾圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (5, NULL, NULL, NULL, '202406', '0501', 250, '贰佰伍拾圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202306', '0501', 300, '叁佰圆整', '2023-06-05', '现金', '张丽', 300, '2023-06-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202307', '0501', 300, '叁佰圆整', '2023-07-05', '现金', '张丽', 300, '2023-07-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202308', '0501', 300, '叁佰圆整', '2023-08-05', '现金', '张丽', 300, '2023-08-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202309', '0501', 300, '叁佰圆整', '2023-09-05', '现金', '张丽', 300, '2023-09-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202310', '0501', 300, '叁佰圆整', '2023-10-05', '现金', '张丽', 300, '2023-10-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202311', '0501', 300, '叁佰圆整', '2023-11-05', '现金', '张丽', 300, '2023-11-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (6, NULL, NULL, NULL, '202312', '0501', 300, '叁佰圆整', '2023-12-05', '现金', '张丽', 300, '2023-12-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, updatedate, CZY_ID) VALUES (7, NULL, NULL, NULL, '202403', '0503', 30, '叁拾圆整', '2024-03-05', '现金', '张丽', 30, '2024-03-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (7, NULL, NULL, NULL, '202404', '0503', 30, '叁拾圆整', '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (7, NULL, NULL, NULL, '202405', '0503', 30, '叁拾圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (7, NULL, NULL, NULL, '202406', '0503', 30, '叁拾圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (8, NULL, NULL, NULL, '202406', '0503', 30, '叁拾圆整', '2024-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202403', '0502', 50, '伍拾圆整', '2024-03-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202404', '0502', 50, '伍拾圆整', '2024-04-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202405', '0502', 50, '伍拾圆整', '2024-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZL_ID, ZH_ID, 客户编号, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, updatedate, CZY_ID) VALUES (3, NULL, NULL, NULL, '202406', '0502', 50, '伍拾圆整', '2024-06-01 08:00:00', '1001');
