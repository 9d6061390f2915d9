-- Fee items of the demo registrations: the garage's monthly parking fee at the
-- space's standard, a second item on one registration, a raised amount that
-- replaced an earlier one, and the items of the cancelled registration ended.
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (1, '0501', 300, '2024-01-05', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 260, '2024-02-01', '2024-06-30');
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (2, '0501', 280, '2024-07-01', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0501', 350, '2024-03-10', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (3, '0502', 50, '2024-03-10', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (4, '0501', 300, '2024-04-01', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (5, '0501', 250, '2024-05-20', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (6, '0501', 300, '2023-06-01', '2024-01-31');
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (7, '0503', 30, '2024-03-01', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (8, '0503', 30, '2024-06-15', NULL);
INSERT INTO 车位收费项目表 (登记ID, 项目代号, 实收金额, 开始日期, 终止日期) VALUES (9, '0501', 300, '2024-07-01', NULL);
