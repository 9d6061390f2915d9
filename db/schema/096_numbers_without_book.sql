-- An invoice number with no code and a printed number with no book are on
-- record once, as any other: their code or book is kept empty, not Null,
-- so that the unique keys on (发票代码, 发票号码) and (票据簿, 票据号) see
-- them. A row that would repeat a number already so kept stays as it was
-- (the journal still finds it when it checks a number on record).
UPDATE OR IGNORE 外部请求日志 SET 发票代码 = '' WHERE 发票代码 IS NULL AND 发票号码 IS NOT NULL;
UPDATE OR IGNORE 外部请求日志 SET 票据簿 = '' WHERE 票据簿 IS NULL AND 票据号 IS NOT NULL;
