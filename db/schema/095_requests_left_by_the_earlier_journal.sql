-- Requests the journal's first version left without an outcome, or done and
-- not applied, held no ticket and kept what the party made only as text in
-- 结果. Those without an outcome take their tickets now, as 093 took their
-- months; those done and not applied take back what they could still pay for
-- (at the end). The numbers written in the forms that version wrote move to
-- their columns, so that settling them applies, voids or lists those numbers.
-- Text of any other form stays as it is, its row listed for the operator to
-- settle.

-- The tickets of the requests still without an outcome: a tax print's number,
-- the invoice a red-letter refund is for ("12,13" in 票据). One held by a
-- later request is left to it.
WITH RECURSIVE split(id, rest, one) AS (
    SELECT ID, 票据 || ',', NULL FROM 外部请求日志 WHERE 状态 IN ('已发送', '未知') AND 票据 IS NOT NULL
    UNION ALL
    SELECT id, substr(rest, instr(rest, ',') + 1), substr(rest, 1, instr(rest, ',') - 1)
    FROM split WHERE rest <> ''
)
INSERT OR IGNORE INTO 外部请求占用 (类别, 对象ID, 请求ID)
SELECT '票据', CAST(one AS INTEGER), id FROM split
WHERE one <> '' AND one NOT GLOB '*[^0-9]*' AND length(one) <= 18;

-- The numbers read from each row, in a table of this step's own.
CREATE TEMP TABLE 早先结果 (
    ID INTEGER PRIMARY KEY,
    对方 TEXT NOT NULL,
    状态 TEXT NOT NULL,
    前 TEXT NOT NULL,
    后 TEXT NOT NULL,
    时间 TEXT
);

-- A payment ("交易单号 J，商户订单号 M") and an e-invoice ("发票代码 C，发票号码 N"):
-- left unknown when recording them failed ("；记录失败"), or done with the
-- months refused ("；未入账：" and why). A payment done was kept in
-- 微信交易记录 with the same numbers, and its time is taken from there.
-- Only a text that reads one way moves: one in which "；未入账：" comes again
-- after the number could end at either mark (a number holding the mark, or
-- a reason holding it), and stays text.
WITH spoken AS (
    SELECT ID, 对方, 状态, substr(结果, 6) AS s,
           CASE 对方 WHEN '扫码支付' THEN '，商户订单号 ' ELSE '，发票号码 ' END AS sep
    FROM 外部请求日志
    WHERE ((对方 = '扫码支付' AND substr(结果, 1, 5) = '交易单号 ') OR (对方 = '电子发票' AND substr(结果, 1, 5) = '发票代码 '))
      AND (状态 = '未知' OR (状态 = '已完成' AND 未入账 = 1 AND 入账中 = 0 AND 了结 IS NULL))
      AND 交易单号 IS NULL AND 商户订单号 IS NULL AND 发票代码 IS NULL AND 发票号码 IS NULL
),
halves AS (
    SELECT ID, 对方, 状态, substr(s, 1, instr(s, sep) - 1) AS 前, substr(s, instr(s, sep) + length(sep)) AS t
    FROM spoken WHERE instr(s, sep) > 1
),
parts AS (
    SELECT ID, 对方, 状态, 前,
           CASE WHEN instr(t, '；') > 0 THEN substr(t, 1, instr(t, '；') - 1) ELSE t END AS 后,
           CASE WHEN instr(t, '；') > 0 THEN substr(t, instr(t, '；')) ELSE '' END AS 余
    FROM halves
)
INSERT INTO 早先结果 (ID, 对方, 状态, 前, 后, 时间)
SELECT ID, 对方, 状态, 前, 后,
       CASE WHEN 对方 = '扫码支付' AND 状态 = '已完成' THEN
           (SELECT W.日期 FROM 微信交易记录 W WHERE W.交易单号 = parts.前 ORDER BY W.ID LIMIT 1) END
FROM parts
WHERE instr(前, '，') = 0 AND instr(前, '；') = 0 AND instr(后, '，') = 0
  AND (对方 = '扫码支付' OR 后 <> '')
  AND ((状态 = '未知' AND 余 = '；记录失败')
       OR (状态 = '已完成' AND substr(余, 1, 5) = '；未入账：' AND instr(substr(余, 6), '；未入账：') = 0))
  AND (对方 <> '扫码支付' OR 状态 <> '已完成' OR EXISTS (
      SELECT 1 FROM 微信交易记录 W WHERE W.交易单号 = parts.前 AND COALESCE(W.商户订单号, '') = parts.后));

-- A VAT invoice printed for a collection never recorded ("B01,00012345；未入账："
-- and why), whose book holds that number, the text read one way.
WITH printed AS (
    SELECT ID, 对方, 状态, substr(结果, 1, instr(结果, ',') - 1) AS 前, substr(结果, instr(结果, ',') + 1) AS t
    FROM 外部请求日志
    WHERE 对方 = '增值税发票' AND 状态 = '已完成' AND 未入账 = 1 AND 入账中 = 0 AND 了结 IS NULL
      AND 票据簿 IS NULL AND 票据号 IS NULL AND instr(结果, ',') > 1
),
parts AS (
    SELECT ID, 对方, 状态, rtrim(前) AS 前, substr(t, 1, instr(t, '；') - 1) AS 后, substr(t, instr(t, '；')) AS 余
    FROM printed WHERE instr(t, '；') > 1
)
INSERT INTO 早先结果 (ID, 对方, 状态, 前, 后)
SELECT ID, 对方, 状态, 前, 后 FROM parts
WHERE 前 <> '' AND instr(前, '，') = 0 AND instr(前, '；') = 0 AND instr(后, ',') = 0 AND instr(后, '，') = 0
  AND substr(余, 1, 5) = '；未入账：' AND instr(substr(余, 6), '；未入账：') = 0
  AND EXISTS (SELECT 1 FROM 票据 T WHERE T.入库单编号 = parts.前 AND T.票据编号 = parts.后);

-- The payment's order was put on record by 094 on a row of its own, done
-- and applied, as one recorded before the journal: the request that made it
-- carries it now.
DELETE FROM 外部请求日志
WHERE 对方 = '扫码支付' AND 状态 = '已完成' AND 未入账 = 0 AND 了结 IS NULL
  AND 月份 IS NULL AND 代码 IS NULL AND 操作员 IS NULL AND 上一请求ID IS NULL
  AND 交易单号 IS NOT NULL AND 结果 = '交易单号 ' || 交易单号 || '；此前登记'
  AND 交易单号 IN (SELECT rtrim(前) FROM 早先结果 WHERE 对方 = '扫码支付' AND 状态 = '已完成')
  AND NOT EXISTS (SELECT 1 FROM 外部请求日志 K WHERE K.上一请求ID = 外部请求日志.ID);

-- Each number goes on record once: a row whose numbers another row carries
-- already keeps its text, listed as it was. The payment's time moves only
-- when it is a time (a text of its form that is no date stays where it is).
UPDATE OR IGNORE 外部请求日志
SET 交易单号 = (SELECT rtrim(前) FROM 早先结果 R WHERE R.ID = 外部请求日志.ID),
    商户订单号 = (SELECT NULLIF(后, '') FROM 早先结果 R WHERE R.ID = 外部请求日志.ID),
    支付时间 = (SELECT 时间 FROM 早先结果 R WHERE R.ID = 外部请求日志.ID
                AND 时间 GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
                AND datetime(julianday(时间)) = 时间 AND substr(时间, 1, 4) <> '0000')
WHERE ID IN (SELECT ID FROM 早先结果 WHERE 对方 = '扫码支付');

UPDATE OR IGNORE 外部请求日志
SET 发票代码 = (SELECT 前 FROM 早先结果 R WHERE R.ID = 外部请求日志.ID),
    发票号码 = (SELECT 后 FROM 早先结果 R WHERE R.ID = 外部请求日志.ID)
WHERE ID IN (SELECT ID FROM 早先结果 WHERE 对方 = '电子发票');

UPDATE OR IGNORE 外部请求日志
SET 票据簿 = (SELECT 前 FROM 早先结果 R WHERE R.ID = 外部请求日志.ID),
    票据号 = (SELECT 后 FROM 早先结果 R WHERE R.ID = 外部请求日志.ID)
WHERE ID IN (SELECT ID FROM 早先结果 WHERE 对方 = '增值税发票');

DROP TABLE temp.早先结果;

-- A request done and kept unapplied, or done and still recording, holds its
-- months and tickets until it is settled; that version gave them back as it
-- ended, and 093 and 094 took them only for the requests without an
-- outcome. Such a request takes again what it could still pay for, as one
-- made after "not made" does: a month still only billed (no receipt, no
-- settlement, no ticket, no scan's order on it) and a ticket still free
-- (neither issued nor voided), where no other request holds them (the key).
-- One taken meanwhile by another road is that road's.
CREATE TEMP TABLE 早先未入账 (
    请求ID INTEGER NOT NULL,
    类别 TEXT NOT NULL,
    对象ID INTEGER NOT NULL
);

WITH RECURSIVE split(id, kind, rest, one) AS (
    SELECT ID, '月份', 月份 || ',', NULL FROM 外部请求日志
    WHERE 状态 = '已完成' AND 了结 IS NULL AND (未入账 = 1 OR 入账中 = 1) AND 月份 IS NOT NULL
    UNION ALL
    SELECT ID, '票据', 票据 || ',', NULL FROM 外部请求日志
    WHERE 状态 = '已完成' AND 了结 IS NULL AND (未入账 = 1 OR 入账中 = 1) AND 票据 IS NOT NULL
    UNION ALL
    SELECT id, kind, substr(rest, instr(rest, ',') + 1), trim(substr(rest, 1, instr(rest, ',') - 1), ' ' || char(9, 10, 13))
    FROM split WHERE rest <> ''
)
INSERT INTO 早先未入账 (请求ID, 类别, 对象ID)
SELECT id, kind, CAST(one AS INTEGER) FROM split
WHERE one <> '' AND one NOT GLOB '*[^0-9]*' AND length(one) <= 18;

INSERT OR IGNORE INTO 外部请求占用 (类别, 对象ID, 请求ID)
SELECT H.类别, H.对象ID, H.请求ID FROM 早先未入账 H
WHERE (H.类别 = '月份' AND EXISTS (
          SELECT 1 FROM WYZJ Z WHERE Z.ZJ_ID = H.对象ID
            AND (Z.ZJ_SKRQ IS NULL OR Z.ZJ_SKRQ = '') AND (Z.ZJ_Jzrq IS NULL OR Z.ZJ_Jzrq = '')
            AND (Z.发票号码 IS NULL OR Z.发票号码 = '') AND (Z.交易订单号 IS NULL OR Z.交易订单号 = '')))
   OR (H.类别 = '票据' AND EXISTS (
          SELECT 1 FROM 票据 T WHERE T.ID = H.对象ID
            AND (T.开票日期 IS NULL OR T.开票日期 = '') AND (T.作废日期 IS NULL OR T.作废日期 = '')))
ORDER BY H.请求ID, H.类别, H.对象ID;

DROP TABLE temp.早先未入账;
