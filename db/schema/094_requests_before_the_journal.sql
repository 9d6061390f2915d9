-- Numbers made before the journal kept them count as on record: a payment's
-- order number recorded by an earlier version (微信交易记录, or the months it
-- paid) becomes a done and applied row of the journal, so the same order
-- typed again for another request is refused as any number on record.
INSERT INTO 外部请求日志 (对方, 管理处代号, DJ_ID, 金额, 发送时间, 状态, 结果, 交易单号, 商户订单号, 支付时间)
SELECT '扫码支付', W.管理处代号, W.DJ_ID, W.实收金额, COALESCE(W.日期, ''), '已完成',
       '交易单号 ' || rtrim(W.交易单号) || '；此前登记', rtrim(W.交易单号), W.商户订单号, W.日期
FROM 微信交易记录 W
WHERE W.交易单号 IS NOT NULL AND rtrim(W.交易单号) <> ''
  AND W.ID = (SELECT MIN(W2.ID) FROM 微信交易记录 W2 WHERE rtrim(W2.交易单号) = rtrim(W.交易单号))
  AND NOT EXISTS (SELECT 1 FROM 外部请求日志 J WHERE J.交易单号 = rtrim(W.交易单号));

INSERT INTO 外部请求日志 (对方, 管理处代号, DJ_ID, 发送时间, 状态, 结果, 交易单号, 商户订单号)
SELECT '扫码支付', MIN(R.管理处), MIN(Z.DJ_ID), '', '已完成', '交易单号 ' || rtrim(Z.交易订单号) || '；此前登记',
       rtrim(Z.交易订单号), MIN(Z.商户订单号)
FROM WYZJ Z LEFT JOIN 车位申请登记表 R ON R.登记ID = Z.DJ_ID
WHERE Z.交易订单号 IS NOT NULL AND rtrim(Z.交易订单号) <> ''
  AND NOT EXISTS (SELECT 1 FROM 外部请求日志 J WHERE J.交易单号 = rtrim(Z.交易订单号))
GROUP BY rtrim(Z.交易订单号);

-- A tax-control print kept its ticket as text in 结果 ("book,number,ID"):
-- the book and number move to their columns, on record once like the others.
UPDATE OR IGNORE 外部请求日志
SET 票据簿 = rtrim(substr(结果, 1, instr(结果, ',') - 1)),
    票据号 = rtrim(substr(substr(结果, instr(结果, ',') + 1), 1, instr(substr(结果, instr(结果, ',') + 1), ',') - 1))
WHERE 对方 = '税控发票' AND 状态 = '已完成' AND 票据号 IS NULL
  AND instr(结果, ',') > 1 AND instr(substr(结果, instr(结果, ',') + 1), ',') > 1
  AND substr(substr(结果, instr(结果, ',') + 1), instr(substr(结果, instr(结果, ',') + 1), ',') + 1) <> ''
  AND substr(substr(结果, instr(结果, ',') + 1), instr(substr(结果, instr(结果, ',') + 1), ',') + 1) NOT GLOB '*[^0-9]*';
