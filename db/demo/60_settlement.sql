-- A demo registration to settle: 赵敏 on space 015 of the east garage, with
-- monthly fees from September 2025 on: the first month settled earlier, months
-- paid and unpaid before today, unpaid months ahead and two months paid in
-- advance; a bicycle fee on a few months gives a second collection line. The
-- invoice type of the demo books prints every column, so the settlement
-- offers the east office's own book and the one it shares.
UPDATE 票据类型 SET 类别 = '发票', 摘要 = 1, 项目 = 1, 单价 = 1, 数量 = 1 WHERE 票据类型代号 = '01';
UPDATE 票据类型 SET 类别 = '收据', 摘要 = 1, 项目 = 1, 单价 = 0, 数量 = 0 WHERE 票据类型代号 = '02';
INSERT INTO 车位申请登记表 (登记ID, 管理处, 车库编号, 车位编号, 车位名称, 车型, 牌照号, 停车证编号, 用户类型, 车主姓名, 联系人, 联系电话, 身份证, 地址, 登记日期, 备注, 上传, updatedate, interacted, CZY_ID)
VALUES (60, '01', '1', '015', NULL, '小型轿车', '粤A60015', 'T0015', '本小区业户', '赵敏', NULL, '13800000010', NULL, '8栋802', '2025-09-01', NULL, 1, '2025-09-01 09:00:00', 0, '1001');
UPDATE 车位说明表 SET DJ_ID = 60 WHERE 管理处 = '01' AND 车库编号 = '1' AND 车位编号 = '015';
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (60, '0501', 150, '2025-09-01', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (60, '0503', 30, '2026-06-01', NULL);
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202509', '0501', 150, '壹佰伍拾圆整', '2025-09-03', '现金', '张丽', 150, '2025-09-30', '2025-09-03', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202510', '0501', 150, '壹佰伍拾圆整', '2025-10-05', '现金', '张丽', 150, NULL, '2025-10-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202511', '0501', 150, '壹佰伍拾圆整', '2025-11-05', '现金', '张丽', 150, NULL, '2025-11-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202512', '0501', 150, '壹佰伍拾圆整', '2025-12-04', '现金', '张丽', 150, NULL, '2025-12-04', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202601', '0501', 150, '壹佰伍拾圆整', '2026-01-06', '现金', '张丽', 150, NULL, '2026-01-06', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202602', '0501', 150, '壹佰伍拾圆整', '2026-02-05', '现金', '张丽', 150, NULL, '2026-02-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202603', '0501', 150, '壹佰伍拾圆整', '2026-03-05', '现金', '张丽', 150, NULL, '2026-03-05', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202604', '0501', 150, '壹佰伍拾圆整', '2026-04-03', '现金', '张丽', 150, NULL, '2026-04-03', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202605', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-05-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202606', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202607', '0501', 150, '壹佰伍拾圆整', '2026-07-02', '现金', '张丽', 150, NULL, '2026-07-02', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202608', '0501', 150, '壹佰伍拾圆整', '2026-08-04', '现金', '张丽', 150, NULL, '2026-08-04', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202609', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-09-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202610', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-10-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202611', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-11-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202612', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-12-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202701', '0501', 150, '壹佰伍拾圆整', '2026-11-20', '现金', '张丽', 150, NULL, '2026-11-20', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202702', '0501', 150, '壹佰伍拾圆整', '2026-11-20', '现金', '张丽', 150, NULL, '2026-11-20', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202703', '0501', 150, '壹佰伍拾圆整', NULL, NULL, NULL, NULL, NULL, '2027-03-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202606', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-06-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202607', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-07-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202608', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-08-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202609', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-09-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202610', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-10-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202611', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-11-01 08:00:00', '1001');
INSERT INTO WYZJ (DJ_ID, ZJ_CNY, ZJ_LX, ZJ_JE, ZJ_DX, ZJ_SKRQ, 收款方式, 收款人, 收入, ZJ_Jzrq, updatedate, CZY_ID) VALUES (60, '202612', '0503', 30, '叁拾圆整', NULL, NULL, NULL, NULL, NULL, '2026-12-01 08:00:00', '1001');
