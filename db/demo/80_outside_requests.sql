-- Requests left for the book of open requests (外部请求核对) in the east
-- office, one of each kind the cashier's opening does not ask: a tax-control
-- print for 南岭贸易公司's June whose outcome is not known (its program ended
-- during the wait; it holds the month and the number it was sent for), and
-- a red-letter refund made whose recording was refused (done, unapplied).
INSERT INTO 外部请求日志 (对方, 管理处代号, DJ_ID, 付款人, 月份, 票据, 金额, 代码, 操作员, 发送时间, 状态, 结果, 未入账)
SELECT '税控发票', '01', 3, '南岭贸易公司', CAST(m.ZJ_ID AS TEXT), CAST(t.ID AS TEXT), 350, 'SK2024A 00012364', '1002',
       '2024-06-20 10:00:00', '未知', '等待答复时程序结束', 0
FROM WYZJ m, 票据 t
WHERE m.DJ_ID = 3 AND m.ZJ_CNY = '202406' AND m.ZJ_LX = '0501' AND t.入库单编号 = 'SK2024A' AND t.票据编号 = '00012364';
INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID)
SELECT '月份', m.ZJ_ID, r.ID FROM WYZJ m, 外部请求日志 r
WHERE m.DJ_ID = 3 AND m.ZJ_CNY = '202406' AND m.ZJ_LX = '0501' AND r.代码 = 'SK2024A 00012364';
INSERT INTO 外部请求占用 (类别, 对象ID, 请求ID)
SELECT '票据', t.ID, r.ID FROM 票据 t, 外部请求日志 r
WHERE t.入库单编号 = 'SK2024A' AND t.票据编号 = '00012364' AND r.代码 = 'SK2024A 00012364';

INSERT INTO 外部请求日志 (对方, 管理处代号, DJ_ID, 付款人, 金额, 代码, 操作员, 发送时间, 状态, 结果, 处理人, 处理时间, 未入账,
                          票据簿, 票据号)
VALUES ('税控退票', '01', 3, '南岭贸易公司', 350, 'SK2024A 00012350', '1002', '2024-06-21 15:00:00', '已完成',
        '票据簿 SK2024F，票号 00050020；未入账：原发票已在此期间作废', '1002', '2024-06-21 15:01:00', 1, 'SK2024F', '00050020');
