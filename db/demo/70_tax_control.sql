-- Tax-control invoicing for the east office (D01): its machine (the
-- program's path and main window's title), 张丽's login at it, the steps
-- that print an invoice and a red-letter refund, the fee items as the
-- program lists them, and two tax-control books: invoices (SK2024A) and
-- the negative invoices of refunds (SK2024F, marked 负数发票). A print takes
-- only SK2024A; a refund offers both, SK2024F first, as the stand-in
-- program prints its red letters on SK2024F's numbers.
INSERT INTO 票据类型 (票据类型代号, 票据类型, 无票据编号, 行数, 定额) VALUES ('04', '税控发票', 0, 3, 0);
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 负数发票) VALUES ('SK2024A', '04', 1, 0);
INSERT INTO 票据入库单 (入库单编号, 票据类型编号, 税控, 负数发票) VALUES ('SK2024F', '04', 1, 1);
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号) VALUES ('LY0070', 'D01');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0070', 'SK2024A', NULL, NULL);
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号, 核销日期, 归还日期) VALUES ('LY0070', 'SK2024F', NULL, NULL);
INSERT INTO 票据 (入库单编号, 票据编号)
WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 20)
SELECT b.code, printf('%08d', b.start + n.k) FROM n,
       (SELECT 'SK2024A' AS code, 12344 AS start UNION ALL SELECT 'SK2024F', 50000) AS b;

INSERT INTO 票据税控机 (ID, 税控机编号, 启用日期, 使用单位, 税控码, 税务登记号, 开户银行, 银行帐号, 软件名称, 启动后名称)
VALUES (1, 'SKJ-0001', '2024-01-01', 'D01', '4400', '91440300MA5XXXXX1', '建设银行东区支行', '44201500000052500001',
        '/opt/skfp/skfp', '税控发票开票系统');
INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1001', '01', '123456');
INSERT INTO SKOperator (SK_ID, OperatorNum, UserNum, Password) VALUES (1, '1002', '02', '123456');

INSERT INTO SKSfxm (税控ID, 项目编号, 项目名称, XM_Num, XM_Name, XM_Xu) VALUES (1, '0501', '停车服务费', '101', '停车服务费', 1);
INSERT INTO SKSfxm (税控ID, 项目编号, 项目名称, XM_Num, XM_Name, XM_Xu) VALUES (1, '0502', '临时停车服务费', '102', '临时停车服务费', 2);
INSERT INTO SKSfxm (税控ID, 项目编号, 项目名称, XM_Num, XM_Name, XM_Xu) VALUES (1, '0503', '非机动车停车服务费', '103', '非机动车停车服务费', 3);

-- Printing: log in when the program had to be started, then a new invoice
-- typed field by field, each of the three lines a settlement can hand over
-- (an empty line types nothing), printed with F9 and its number copied back.
INSERT INTO SKStep (SK_ID, Stage, Operate_step, Operate_type, X, Y, KeyString, Remark) VALUES
 (1, '登录阶段', 1, '键盘操作', NULL, NULL, NULL, '输入用户名'),
 (1, '登录阶段', 2, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, '登录阶段', 3, '键盘操作', NULL, NULL, NULL, '输入密码'),
 (1, '登录阶段', 4, '键盘操作', NULL, NULL, '{ENTER}', NULL),
 (1, '登录阶段', 5, '延时', '4', NULL, NULL, NULL),
 (1, NULL, 6, '键盘操作', NULL, NULL, '^n', NULL),
 (1, NULL, 7, '键盘操作', NULL, NULL, NULL, '输入付款人'),
 (1, NULL, 8, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 9, '键盘操作', NULL, NULL, NULL, '按经营项目编号1'),
 (1, NULL, 10, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 11, '键盘操作', NULL, NULL, NULL, '输入单价1'),
 (1, NULL, 12, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 13, '键盘操作', NULL, NULL, NULL, '输入数量1'),
 (1, NULL, 14, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 15, '键盘操作', NULL, NULL, NULL, '输入金额1'),
 (1, NULL, 16, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 17, '键盘操作', NULL, NULL, NULL, '按经营项目编号2'),
 (1, NULL, 18, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 19, '键盘操作', NULL, NULL, NULL, '输入单价2'),
 (1, NULL, 20, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 21, '键盘操作', NULL, NULL, NULL, '输入数量2'),
 (1, NULL, 22, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 23, '键盘操作', NULL, NULL, NULL, '输入金额2'),
 (1, NULL, 24, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 25, '键盘操作', NULL, NULL, NULL, '按经营项目编号3'),
 (1, NULL, 26, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 27, '键盘操作', NULL, NULL, NULL, '输入单价3'),
 (1, NULL, 28, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 29, '键盘操作', NULL, NULL, NULL, '输入数量3'),
 (1, NULL, 30, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 31, '键盘操作', NULL, NULL, NULL, '输入金额3'),
 (1, NULL, 32, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 33, '键盘操作', NULL, NULL, NULL, '输入备注'),
 (1, NULL, 34, '键盘操作', NULL, NULL, '{F9}', NULL),
 (1, NULL, 35, '延时', '8', NULL, NULL, NULL),
 (1, NULL, 36, '获取发票编号', NULL, NULL, NULL, NULL);

-- Refund: the red-letter invoice of the one named by its code and number.
INSERT INTO SKTPStep (SK_ID, Stage, Operate_step, Operate_type, X, Y, KeyString, Remark) VALUES
 (1, '登录阶段', 1, '键盘操作', NULL, NULL, NULL, '输入用户名'),
 (1, '登录阶段', 2, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, '登录阶段', 3, '键盘操作', NULL, NULL, NULL, '输入密码'),
 (1, '登录阶段', 4, '键盘操作', NULL, NULL, '{ENTER}', NULL),
 (1, NULL, 5, '键盘操作', NULL, NULL, '^r', NULL),
 (1, NULL, 6, '键盘操作', NULL, NULL, NULL, '输入原发票代码'),
 (1, NULL, 7, '键盘操作', NULL, NULL, '{TAB}', NULL),
 (1, NULL, 8, '键盘操作', NULL, NULL, NULL, '输入原发票号码'),
 (1, NULL, 9, '键盘操作', NULL, NULL, '{F9}', NULL),
 (1, NULL, 10, '延时', '8', NULL, NULL, NULL),
 (1, NULL, 11, '获取发票编号', NULL, NULL, NULL, NULL);
